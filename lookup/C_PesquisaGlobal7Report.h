#pragma once
// TF_PesquisaGlobal7Report: the search dialog that report windows use to
// pick the keys of a report filter. The caller fills parametrosPesquisa and
// calls Open, which returns the chosen values as texts, or no list when the
// user cancels. Every use ends with the parameters reset to their defaults.
//
//  - Multiple selection (utilizaMultiplasSelecao): the statement's first
//    column SEL (1 ticked, 0 not) shows as a tick column; three buttons tick
//    every row, untick every row and invert the ticks; accepting returns
//    every ticked row (the only row, when there is one, ticked or not). The
//    ticks live in the dialog's data set only.
//  - Active/inactive filter: when the statement has a flag column (ATIVO,
//    found in the statement's text, or the column the caller names), two
//    check boxes "Ativos" and "Inativos" add the condition on it to each
//    search; inactive rows read in red.
//  - The grid has eleven columns: the tick column, nine data columns and the
//    hidden flag column.
//
// Searches follow the search statement convention (the inner statement gets
// the alias T; no ORDER BY line). A search that finds one row accepts it,
// except while a check box click re-runs it. Database errors of a search
// show in the error box and the dialog stays open. A failure inside Open
// (a statement that does not parse, too many columns) shows in the error
// box, resets the parameters, and Open returns no list.
#include <QPointer>
#include <array>
#include <memory>

#include "data_access/ClientDataSet.h"
#include "controls/ClientDataSetModel.h"
#include "data_access/Provider.h"
#include "data_access/Query.h"
#include "lookup/LookupGrid.h"
#include "lookup/SearchDialog.h"
#include "platform/Value.h"

class QCheckBox;

struct TParametrosPesquisa {
  QString Sql;
  // 1-based data column whose values the result holds.
  platform::Value ResultField = 1;
  // 1-based entry of the searchable columns selected at start.
  platform::Value DefaultField = 2;
  // 1-based entry of the operator list selected at start (3 "Contendo").
  platform::Value DefaultOperator = 3;
  // The flag column; empty asks the dialog to look for ATIVO.
  QString nomeCampoAtivo;
  pgStyle Style = pgWordSearch;
  bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal7Report : public lookup::SearchDialog {
  Q_OBJECT
 public:
  static constexpr int kGridColumns = 11;
  static constexpr int kTickColumn = 0;
  static constexpr int kFlagColumn = 10;

  explicit TF_PesquisaGlobal7Report(data::Connection* connection, QWidget* AOwner = nullptr);
  ~TF_PesquisaGlobal7Report() override;

  QWidget* Panel3;  // the case options
  QWidget* Panel5;  // the lists and the search box
  QWidget* pnlAtivo;
  QCheckBox* chkAtivos;
  QCheckBox* chkInativos;
  QWidget* pnlMultiplasSelecao;
  forms::SpeedButton* b_SelecionarTodos;
  forms::SpeedButton* b_DesmarcarTodos;
  forms::SpeedButton* b_InverterSelecao;
  lookup::LookupGrid* cxGrid1;
  data::Query* query;
  data::Provider* dspMain;
  data::ClientDataSet* cdsMain;
  controls::ClientDataSetModel* DataSource1;

  TParametrosPesquisa parametrosPesquisa;

  // The chosen values as texts (the caller owns the list), or null.
  std::unique_ptr<QStringList> Open();

  QString Predicado(const QString& operador, const QString& valor) const;

  void B_LocalizaClick(QObject* Sender) override;
  void FormShow(QObject* Sender);
  void FormCreate(QObject* Sender);
  void cxGrid1DBTableView1DblClick(QObject* Sender);
  void b_SelecionarTodosClick(QObject* Sender);
  void b_DesmarcarTodosClick(QObject* Sender);
  void b_InverterSelecaoClick(QObject* Sender);
  void chkAtivosClick(QObject* Sender);
  void chkInativosClick(QObject* Sender);
  // The colours of a cell: white on dark blue in the selected row; red text
  // for an inactive row while the active/inactive filter is shown.
  void cxGrid1DBTableView1CustomDrawCell(const QModelIndex& index, bool selected, lookup::CellLook& look) const;

  QWidget* grid() const override { return cxGrid1; }

  // The field bound to each grid column (-1: none) and whether the column
  // shows, as the last Open left them.
  const std::array<int, kGridColumns>& columnFields() const { return columnField_; }
  bool gridColumnShown(int column) const { return columnShown_[column]; }
  bool activeFilterShown() const { return !pnlAtivo->isHidden(); }
  bool atualizandoCheck() const { return vAtualizandoCheck; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int r) override;

 private:
  void MontaConsulta();
  void LimpaParametros();
  void bindGridColumns();
  void setTicks(const std::function<platform::Value(const platform::Value&)>& tick);
  int resultFieldPosition() const;

  bool vAtualizandoCheck = false;
  bool inFormShow_ = false;
  std::array<int, kGridColumns> columnField_{};
  std::array<bool, kGridColumns> columnShown_{};
};

// The module-wide instance; null before load and after LibExit.
extern TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report;
