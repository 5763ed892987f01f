#pragma once
// What the three search dialogs share: the white tool bar strip with B_OK,
// B_Cancela and B_Localiza; the search controls (ComboBox1 with the
// searchable columns, ComboBox2 with the nine operators, the search box
// Word_Search and the three case options); the window's popup menu
// PopupMenu1 (Localizar F3, OK Enter, Cancela Escape) and the search box's
// PopupMenu2 (Localizar Enter), their keys resolved by MenuKeys; and the
// handlers that behave alike in all three.
//
// Each dialog lays the controls out itself and supplies its search
// (B_LocalizaClick) and its grid. The dialog's modal result: B_OK accepts,
// B_Cancela and closing the window cancel.
#include <QDialog>
#include <QStringList>
#include <functional>

#include "controls/EditControl.h"
#include "data_access/ClientDataSet.h"
#include "controls/ClientDataSetModel.h"
#include "data_access/Provider.h"
#include "data_access/Query.h"
#include "forms/SpeedButton.h"
#include "forms/ToolBarStrip.h"
#include "lookup/SearchStatement.h"

// The style of a search dialog's Open: pgWordSearch shows the search panel,
// pgSingle only the list.
enum pgStyle { pgSingle, pgWordSearch };

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QRadioButton;

namespace lookup {

class MenuKeys;

// A dialog's data chain, children of the dialog: a query on the connection
// feeds a provider, a client data set and the grid's model.
struct SearchData {
  data::Query* query;
  data::Provider* provider;
  data::ClientDataSet* dataSet;
  controls::ClientDataSetModel* model;
};
// The components take the four names, in that order.
SearchData makeSearchData(QObject& owner, data::Connection* connection, const QStringList& names);

class SearchDialog : public QDialog {
  Q_OBJECT
 public:
  // With `divider`, a divider stands between B_Cancela and B_Localiza. The
  // strip places itself along the top; the dialog lays out the rest below
  // it.
  explicit SearchDialog(QWidget* parent = nullptr, bool divider = false);
  ~SearchDialog() override;

  forms::ToolBarStrip* Panel_ToolBar;
  forms::SpeedButton* B_OK;
  forms::SpeedButton* B_Cancela;
  forms::SpeedButton* B_Localiza;
  QWidget* Panel1;  // the search panel
  QComboBox* ComboBox1;
  QComboBox* ComboBox2;
  controls::EditControl* Word_Search;
  QRadioButton* RadioMaiuscula;
  QRadioButton* RadioMinuscula;
  QRadioButton* RadioIdentico;
  QMenu* PopupMenu1;
  QAction* Pesquisar1;
  QAction* N1;
  QAction* OK1;
  QAction* Cancela1;
  QMenu* PopupMenu2;
  QAction* Localizar1;
  MenuKeys* Menus;

  // 1 after an Open with the search panel, 0 without.
  int Tag = 0;

  // Modal result OK / Cancel.
  virtual void B_OKClick(QObject* Sender);
  void B_CancelaClick(QObject* Sender);
  // The search.
  virtual void B_LocalizaClick(QObject* Sender) = 0;
  // F3: the search.
  void Pesquisar1Click(QObject* Sender);
  // Enter in the search box: the search, then the grid takes the focus.
  void Localizar1Click(QObject* Sender);
  void OK1Click(QObject* Sender);
  void Cancela1Click(QObject* Sender);
  // B_Localiza is enabled exactly when the search text is not empty.
  virtual void Word_SearchChange(QObject* Sender);
  // Enter runs the search.
  virtual void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

  // The grid of the dialog (takes the focus after Localizar1).
  virtual QWidget* grid() const = 0;

  // The checked case option.
  CaseOption caseOption() const;
  // The WHERE line of the search controls for `column` (see whereLine).
  QString searchWhereLine(const QString& column) const;

  // The search panel shown (with B_Localiza and Pesquisar1 enabled) or
  // hidden, and Tag set to match.
  void showSearchPanel(bool on);
  // ComboBox1 takes the entries; the last entry reading ROWID (in any case)
  // is noted, entry defaultField - 1 is selected, then the ROWID entry is
  // removed, the selected one staying selected (none when it was the ROWID
  // entry itself). Each entry keeps its position in `entries` as its data.
  void fillColumnList(const QStringList& entries, int defaultField);
  // ComboBox2 selects entry defaultOperator - 1 (none when outside the list).
  void selectOperator(int defaultOperator);
  // Position in the entries given to fillColumnList of the selected entry;
  // -1 when none is selected.
  int selectedColumnPosition() const;

  // Runs a handler of the dialog as a window's event handler runs.
  static void guarded(const std::function<void()>& handler);
};

}  // namespace lookup
