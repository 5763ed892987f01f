#pragma once
// The module's session module: a container that is never shown, the owner of
// the one database connection (DBXConnection) that every query of every
// window uses. Each time DBXConnection opens, the session is prepared for the
// suite: the database role, the national-language parameters and the current
// company, in that order.
#include <QImage>
#include <QString>
#include <QObject>
#include <functional>
#include <vector>

#include "data_access/Connection.h"
#include "platform/DateTime.h"
#include "session/Main_StyleRepository.h"

// A list of same-sized pictures drawn with a transparent colour.
struct TImageList {
  int Width = 0;
  int Height = 0;
  bool Transparent = true;
  std::vector<QImage> Images;
};

class TGlobal_Library : public QObject {
 public:
  explicit TGlobal_Library(QObject* parent = nullptr);
  ~TGlobal_Library() override;

  // Parts, in declaration order.
  TStyleRepository Main_StyleRepository;
  data::Connection SQLconectionThreads;
  TImageList ImageListPneus;
  TImageList ImageListVeiculos;
  data::Connection DBXConnection;

  bool ePDVOFFLine() const { return FePDVOFFLine; }
  void SetePDVOFFLine(bool valor) { FePDVOFFLine = valor; }

  // On creation: closes SQLconectionThreads.
  void FormCreate();
  // The session set-up, after DBXConnection has opened.
  void DBXConnectionAfterConnect(data::Connection& Sender);
  // Configures SQLconectionThreads before it opens.
  void SQLconectionThreadsBeforeConnect(data::Connection& Sender);
  // The session set-up for SQLconectionThreads; attached to no event.
  void SQLconectionThreadsAfterConnect(data::Connection& Sender);

  // Sets the current company of the open session.
  void SetEmpresa(double codigo_empresa);
  // Appends one entry to the day's text log under "LogPDV" beside the host's
  // executable.
  void SaveLog(const QString& msg, const QString& Nome);

  // The clock that SaveLog stamps entries and names files with (the local
  // clock; tests set another).
  std::function<platform::DateTime()> Relogio = [] { return platform::DateTime::now(); };
  // The folder of the host's executable (tests set another).
  std::function<QString()> PastaDoExecutavel;

 private:
  void PreparaSessao(data::Connection& conexao);
  bool FePDVOFFLine = false;
};

// The one instance, made at load and destroyed by LibExit.
extern TGlobal_Library* Global_Library;

// The company of a "DEFAULT COMPANY" text: read with the system's decimal
// separator; 0 when empty or not a number.
double EmpresaDoTexto(const QString& texto);
