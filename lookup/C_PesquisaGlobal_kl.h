#pragma once
// TF_PesquisaGlobal_kl: the modal list that the lookup button opens. It runs
// the caller's SELECT (whose result columns carry double-quoted aliases, the
// column captions), lets the user narrow the rows by a column, an operator
// and a text, and returns the value of one column of the accepted row, or
// null when cancelled.
//
// Two modes, chosen by PacketRecord:
//  - local (-1): every row is fetched once; the search sets the client data
//    set's filter at each keystroke (a text column in the case option's
//    case, Upper(NAME) or Lower(NAME), as the database search compares it;
//    a numeric column with a like-operator by equality); the grid sorts (by several columns:
//    Shift+click adds one) and filters by column values (the filter button
//    of a column header) in memory;
//  - paged (any other value): rows come PacketRecord at a time, as the grid
//    scrolls; a search rewrites the statement's WHERE line and runs it again,
//    a sort by the column headers rewrites its ORDER BY line (every key
//    ascending) and runs it again.
//
// Keys: Enter in the search box searches and moves to the grid; Enter
// elsewhere accepts the current row; Escape cancels; F3 searches.
//
// Database errors of a search or sort show in the error box; the dialog
// stays open (after a failed re-open the grid is empty until the next
// successful search or sort). A local filter the data set refuses (a text
// that is no number for a numeric column) shows the data set's error.
#include <QPointer>
#include <memory>
#include <vector>

#include "data_access/ClientDataSet.h"
#include "controls/ClientDataSetModel.h"
#include "data_access/Provider.h"
#include "data_access/Query.h"
#include "lookup/LookupGrid.h"
#include "lookup/SearchDialog.h"
#include "platform/Value.h"

class QLabel;

class TF_PesquisaGlobal_kl : public lookup::SearchDialog {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal_kl(QWidget* AOwner = nullptr);
  ~TF_PesquisaGlobal_kl() override;

  QLabel* Label1;  // "Campo"
  QLabel* Label2;  // "Operador"
  QLabel* Label3;  // "Procurar por"
  lookup::LookupGrid* cxGrid1;
  lookup::SortHeader* cxGrid1Header;
  lookup::SortFilterProxy* cxGrid1Proxy;
  QWidget* cxGrid1Footer;
  data::Query* qryPesquisa;
  data::Provider* dsp;  // allows command text
  data::ClientDataSet* cdsPesquisa;
  controls::ClientDataSetModel* dtsPesquisa;

  // The captions taken from the SQL, in order (empty outside a showing).
  QStringList Campos;
  // The caller's SQL without the double-quoted aliases.
  QString Select;

  // Shows the dialog modally over `SQL` and returns the value of column
  // ResultField (from 1) of the accepted row, or null (also when the grid's
  // column filters show no row to accept). DefaultField and DefaultOperator
  // (from 1) preselect the column and operator lists; pgSingle hides the
  // search panel. OrderField (may be empty) names the initial order column.
  // Accepting leaves cdsPesquisa closed, with an empty filter and the
  // statement of the last search in place, so the caller can open it again;
  // cancelling leaves it as it was, except that a paged showing closes it
  // (and with it the statement's cursor). Errors of the first run reach the
  // caller.
  platform::Value Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                       int PacketRecord, const QString& OrderField);

  // The accepted row of the last Open, column by column with its field type,
  // kept after cdsPesquisa has closed; empty when nothing was accepted.
  struct Cell {
    platform::Value value;
    data::FieldType type;
  };
  const std::vector<Cell>& acceptedRow() const { return acceptedRow_; }

  QString Predicado(const QString& operador, const QString& valor) const;

  void B_LocalizaClick(QObject* Sender) override;
  void Word_SearchChange(QObject* Sender) override;
  void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
  void FormShow(QObject* Sender);
  void FormClose(QObject* Sender);
  // The grid's sort keys changed (paged mode re-runs the statement).
  void cxGrid1DBTableView1DataControllerSortingChanged(QObject* Sender);

  QWidget* grid() const override { return cxGrid1; }
  bool pagedMode() const { return packetRecord_ != -1; }

  // The filter text a local search sets for a value typed into Word_Search
  // (empty when all rows show).
  QString localFilterText() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void ExtraiCampos(const QString& SQL);
  void showColumnFilterMenu(int column, const QPoint& globalPos);
  void fitColumns();

  int packetRecord_ = -1;
  std::vector<Cell> acceptedRow_;
};

// The dialog of the latest lookup click (the unit's current instance).
extern QPointer<TF_PesquisaGlobal_kl> F_PesquisaGlobal_kl;
