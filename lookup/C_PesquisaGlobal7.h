#pragma once
// TF_PesquisaGlobal7: the module's general search dialog. Given a SELECT, it
// lists the rows in a data grid, lets the user narrow them by a column, an
// operator and a text (each search runs the statement again in the
// database), order them by clicking a column title, and returns the value
// of one column of the accepted row. A search that finds exactly one row
// accepts it at once; with two or more the first row is current.
//
// The module makes one instance at load (F_PesquisaGlobal7, owned by the
// module's application object, its query on Global_Library.DBXConnection)
// and destroys it at LibExit; callers call Open and never free it.
//
// A result column named ROWID (any case) is neither offered for searching
// nor shown. Database errors of a search or title click show in the error
// box and the dialog stays open.
#include <QPointer>

#include "data_access/ClientDataSet.h"
#include "controls/ClientDataSetModel.h"
#include "data_access/Provider.h"
#include "data_access/Query.h"
#include "lookup/LookupGrid.h"
#include "lookup/SearchDialog.h"
#include "platform/Value.h"

class TF_PesquisaGlobal7 : public lookup::SearchDialog {
  Q_OBJECT
 public:
  // The query is bound to `connection` (the module binds it to the
  // session's connection).
  explicit TF_PesquisaGlobal7(data::Connection* connection, QWidget* AOwner = nullptr);
  ~TF_PesquisaGlobal7() override;

  lookup::LookupGrid* DBGrid1;
  data::Query* query;
  data::Provider* dspMain;
  data::ClientDataSet* cdsMain;
  controls::ClientDataSetModel* DataSource1;

  // Shows the dialog modally over `SQL`; the value of column ResultField
  // (from 1) of the accepted row, or null when cancelled. DefaultField (from
  // 1, counted over every result column, ROWID included) and DefaultOperator
  // preselect the lists; pgSingle hides the search panel; OrderField (may be
  // empty) is the initial order column. Errors of the first run reach the
  // caller.
  platform::Value Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                       const QString& OrderField);

  QString Predicado(const QString& operador, const QString& valor) const;

  void B_LocalizaClick(QObject* Sender) override;
  void DBGrid1DblClick(QObject* Sender);
  // Orders by the clicked column (field position).
  void DBGrid1TitleClick(int Column);
  void cdsMainAfterOpen(data::DataSet* DataSet);
  void FormShow(QObject* Sender);

  QWidget* grid() const override { return DBGrid1; }

 protected:
  void showEvent(QShowEvent* event) override;
};

// The module-wide instance; null before load and after LibExit.
extern TF_PesquisaGlobal7* F_PesquisaGlobal7;
