#pragma once
// TklPesquisa: the flat lookup button that sits beside an edit, its return
// edit. Pressing it, or F3 in the return edit, opens the lookup dialog
// (TF_PesquisaGlobal_kl) over the SQL of its options; the chosen row's value
// goes into the return edit and its description into the description label.
// Leaving the return edit with a typed value looks the value up in the
// database and shows its description, or says that it does not exist.
//
// TQuorvine (in namespace lookup, apart from the data-aware edit's options
// of the same family name) holds every setting of the button; OnParam lets
// the window fill the SQL's parameters just before each query.
//
// Errors: the look-ups and the SQL test let database errors reach their
// caller; the return edit's hooks and a click by the user run as a window's
// event handler runs (the error box shows the database's message).
#include <QPointer>
#include <QStringList>
#include <QToolButton>

#include "controls/EditControl.h"
#include "data_access/Connection.h"
#include "data_access/Params.h"
#include "platform/Value.h"

#include <QLabel>
class TF_PesquisaGlobal_kl;

namespace data {
class ClientDataSet;
class Query;
}  // namespace data

namespace lookup {

// The search operator preselected in the dialog; the dialog receives it as
// the number 1 to 9 in this order.
enum class TOperador { Iniciado, Finalizado, Contendo, Igual, Menor, MenorIgual, Maior, MaiorIgual, Diferente };

class TklPesquisa;

class TQuorvine : public QObject {
  Q_OBJECT
 public:
  // Owned by the button; a new object has PesquisaBanco true, Width 468,
  // MsgNotFound "...Não Encontrado", PacketRecords -1, Default 1, Operator
  // Contendo, Result and ResultDesc 0, Active false.
  explicit TQuorvine(TklPesquisa* AOwner);
  // Gives the return edit back its own handlers.
  ~TQuorvine() override;

  TklPesquisa* GetOwner() const { return FAOwner; }

  // Copies SQL (parameters derived again), Connection, Default,
  // PacketRecords, Description and Operator; nothing else.
  void Assign(const TQuorvine& Source);

  // Test-runs the SQL as written when set true: "SQL Executado com Sucesso !"
  // in an information box once it has opened; database errors propagate.
  // Reads false at rest.
  bool Active() const { return FActive; }
  void SetActive(bool b);

  int PacketRecords() const { return FPacketRecords; }
  void SetPacketRecords(int v) { FPacketRecords = v; }
  data::Connection* Connection() const { return FConexao; }
  void SetConnection(data::Connection* c) { FConexao = c; }
  QString MsgNotFound() const { return FMsgNotFound; }
  void SetMsgNotFound(const QString& m) { FMsgNotFound = m; }

  // The return edit. Setting another edit (at run time) keeps its OnExit and
  // OnKeyDown handlers and installs the options' own in their place; the
  // edit set before gets its own handlers back. When the edit is destroyed
  // the options forget it.
  controls::EditControl* Return() const { return FRetorno; }
  void SetReturn(controls::EditControl* edit);

  // Writing the SQL copies the lines, clears Params, derives the parameters
  // from the text (LeParametros) and sets Active false.
  const QStringList& SQL() const { return FSql; }
  void SetSQL(const QStringList& lines);
  QString SQLText() const { return FSql.join("\r\n"); }

  int Result() const { return FResult; }
  void SetResult(int v) { FResult = v; }
  int Default() const { return FDefault; }
  void SetDefault(int v) { FDefault = v; }
  TOperador Operator() const { return FOperador; }
  void SetOperator(TOperador v) { FOperador = v; }
  QLabel* Description() const { return FDescricao; }
  void SetDescription(QLabel* label) { FDescricao = label; }
  int ResultDesc() const { return FResultDesc; }
  void SetResultDesc(int v) { FResultDesc = v; }
  int Width() const { return FFrmWidth; }
  void SetWidth(int v) { FFrmWidth = v; }
  data::Params& Params() { return FParametro; }
  const data::Params& Params() const { return FParametro; }
  void SetParams(const data::Params& p) { FParametro = p; }

  // The description look-up: from the database (PesquisaBanco true) or from
  // the data set of the last pick (right after a pick; a paged dialog's
  // accepted row is read as it holds it, not looked for again). A Result or
  // ResultDesc beyond the statement's columns is an error that says so.
  void BuscaDescricao();

  // The edit hooks (installed on the return edit).
  void RetornoKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
  void RetornoExit(QObject* Sender);

  // The return edit is being destroyed.
  void Notification(QObject* AComponent);

  // The data set of the last pick and its dialog (which owns it).
  QPointer<data::ClientDataSet> FClientDataSet;
  QPointer<TF_PesquisaGlobal_kl> lastPickDialog;
  // Value of the last pick.
  platform::Value Codigo;
  // True: the description look-up queries the database.
  bool PesquisaBanco = true;
  // The query of the running database look-up; nullptr otherwise.
  data::Query* Query = nullptr;

 private:
  void BuscaNoBanco();
  void BuscaNoDataSet();
  void releaseReturn();
  void checkLookupSettings() const;

  QString FMsgNotFound = QStringLiteral("...Não Encontrado");
  TklPesquisa* FAOwner;
  controls::NotifyEvent FOnExit;
  controls::KeyEvent FOnkeyDown;
  data::Connection* FConexao = nullptr;
  QPointer<controls::EditControl> FRetorno;
  // The return edit as an object, compared while it is being destroyed.
  const QObject* retornoObjeto_ = nullptr;
  QMetaObject::Connection retornoDestroyed_;
  QStringList FSql;
  int FResult = 0;
  int FResultDesc = 0;
  int FDefault = 1;
  int FPacketRecords = -1;
  int FFrmWidth = 468;
  TOperador FOperador = TOperador::Contendo;
  QPointer<QLabel> FDescricao;
  data::Params FParametro;
  bool FActive = false;
};

class TklPesquisa : public QToolButton {
  Q_OBJECT
 public:
  // A flat button with the magnifying-glass glyph; it never takes the focus.
  explicit TklPesquisa(QWidget* parent = nullptr);
  ~TklPesquisa() override;

  TQuorvine& QuorvineOptions() { return *FQuorvine; }
  const TQuorvine& QuorvineOptions() const { return *FQuorvine; }
  // Copies the given options into the button's own (TQuorvine::Assign).
  void SetQuorvineOptions(const TQuorvine& value) { FQuorvine->Assign(value); }

  // Raised (with the button as Sender) before each use of the SQL.
  controls::NotifyEvent OnParam;
  // Raised at the end of every click, after the lookup.
  controls::NotifyEvent OnClick;

  virtual void Param();
  void ValidaParam() { Param(); }

  // The lookup through the dialog, then OnClick. Errors reach the caller.
  virtual void Click();

  // The dialogs the clicks have made (each lives until the button goes).
  QList<TF_PesquisaGlobal_kl*> dialogs() const;

 private:
  static void putIntoReturn(controls::EditControl& edit, const platform::Value& value);
  TQuorvine* FQuorvine;
};

// The magnifying-glass glyph, 11 x 12 pixels.
QPixmap lookupGlyph();

}  // namespace lookup
