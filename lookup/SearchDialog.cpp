/*
 * Builds the controls shared by the search dialogs and turns their state into a WHERE line.
 * Buttons, menu entries and keys end in the same few handlers: B_OKClick and B_CancelaClick close
 * the dialog, the others lead to B_LocalizaClick, which the derived dialog supplies. The column
 * list and the operator have to be set before searchWhereLine can give a usable condition.
 */
#include "lookup/SearchDialog.h"

#include <QComboBox>
#include <QMenu>
#include <QRadioButton>

#include "forms/SpeedButton.h"
#include "forms/ToolBarStrip.h"
#include "lookup/MenuKeys.h"
#include "platform_ui/UiServices.h"

namespace lookup {

// The parts belong to owner and are wired in the order the data flows; nothing is opened here.
// Names go by position, so a list shorter than four leaves the last parts unnamed.
SearchData makeSearchData(QObject& owner, data::Connection* connection, const QStringList& names) {
  SearchData d;
  d.query = new data::Query(connection, &owner);
  d.provider = new data::Provider(d.query, &owner);
  d.dataSet = new data::ClientDataSet(&owner);
  d.dataSet->setProvider(d.provider);
  d.model = new controls::ClientDataSetModel(d.dataSet, &owner);
  QObject* const parts[] = {d.query, d.provider, d.dataSet, d.model};
  for (int i = 0; i < 4 && i < names.size(); ++i) parts[i]->setObjectName(names[i]);
  return d;
}

SearchDialog::SearchDialog(QWidget* parent, bool divider) : QDialog(parent) {
  Panel_ToolBar = new forms::ToolBarStrip(this);
  Panel_ToolBar->setObjectName("Panel_ToolBar");
  forms::ToolBar& bar = *Panel_ToolBar->toolBar();
  bar.addSeparator("Template_Separator1", 4, false);
  B_OK = bar.addButton("B_OK", "&OK", QString());
  B_Cancela = bar.addButton("B_Cancela", "&Cancela", QString());
  if (divider) bar.addSeparator("ToolButton2", 8, true);
  B_Localiza = bar.addButton("B_Localiza", "&Localizar", "Localiza um registro");
  B_Localiza->setEnabled(false);
  for (forms::SpeedButton* b : {B_OK, B_Cancela, B_Localiza}) {
    QPalette p = b->palette();
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(160, 160, 160));
    b->setPalette(p);
  }
  // The lambdas put the virtual calls off until a click, when the derived dialog is complete;
  // B_LocalizaClick is pure virtual and must not be called from this constructor.
  B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
  B_Localiza->OnClick = [this](QObject* s) { B_LocalizaClick(s); };

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox2 = new QComboBox(Panel1);
  ComboBox2->setObjectName("ComboBox2");
  ComboBox2->addItems(operatorTexts());
  Word_Search = new controls::EditControl(Panel1);
  Word_Search->setObjectName("Word_Search");
  Word_Search->OnChange = [this](QObject* s) { guarded([&] { Word_SearchChange(s); }); };
  Word_Search->OnKeyDown = [this](QObject* s, int& key, Qt::KeyboardModifiers m) {
    guarded([&] { Word_SearchKeyDown(s, key, m); });
  };
  QFont radioFont = font();
  radioFont.setFamilies({"Tahoma", "DejaVu Sans", "Sans Serif"});
  radioFont.setPointSize(7);
  radioFont.setBold(true);
  RadioMaiuscula = new QRadioButton("&Maiúsculas", Panel1);
  RadioMaiuscula->setObjectName("RadioMaiuscula");
  RadioMinuscula = new QRadioButton("Mi&núsculas", Panel1);
  RadioMinuscula->setObjectName("RadioMinuscula");
  RadioIdentico = new QRadioButton("&Idêntico", Panel1);
  RadioIdentico->setObjectName("RadioIdentico");
  for (QRadioButton* r : {RadioMaiuscula, RadioMinuscula, RadioIdentico}) r->setFont(radioFont);
  // Radio buttons with one parent exclude each other, so from here on one of the three is checked,
  // which caseOption relies on.
  RadioMaiuscula->setChecked(true);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  Pesquisar1 = addMenuEntry(*PopupMenu1, "Pesquisar1", "&Localizar", QKeySequence(Qt::Key_F3),
                            [this](QObject* s) { Pesquisar1Click(s); });
  N1 = PopupMenu1->addSeparator();
  N1->setObjectName("N1");
  OK1 = addMenuEntry(*PopupMenu1, "OK1", "OK", QKeySequence(Qt::Key_Return), [this](QObject* s) { OK1Click(s); });
  Cancela1 = addMenuEntry(*PopupMenu1, "Cancela1", "Cancela", QKeySequence(Qt::Key_Escape),
                          [this](QObject* s) { Cancela1Click(s); });
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName("PopupMenu2");
  // The search box needs its own entry for Enter: the focused control's menu is asked before the
  // dialog's, where Enter belongs to OK1 and would close the dialog.
  Localizar1 = addMenuEntry(*PopupMenu2, "Localizar1", "Localizar", QKeySequence(Qt::Key_Return),
                            [this](QObject* s) { Localizar1Click(s); });
  Menus = new MenuKeys(*this);
  Menus->setPopupMenu(*this, PopupMenu1);
  Menus->setPopupMenu(*Word_Search, PopupMenu2);
  setSizeGripEnabled(true);
}

SearchDialog::~SearchDialog() = default;

void SearchDialog::guarded(const std::function<void()>& handler) { platform::runGuarded(handler); }

void SearchDialog::B_OKClick(QObject*) { done(QDialog::Accepted); }

void SearchDialog::B_CancelaClick(QObject*) { done(QDialog::Rejected); }

void SearchDialog::Pesquisar1Click(QObject*) { B_LocalizaClick(B_Localiza); }

// The handler is called directly, whatever the enabled state of B_Localiza, so B_LocalizaClick can
// meet an empty search text. If it throws, the focus stays where it is.
void SearchDialog::Localizar1Click(QObject*) {
  B_LocalizaClick(B_Localiza);
  if (QWidget* g = grid()) g->setFocus(Qt::OtherFocusReason);
}

void SearchDialog::OK1Click(QObject*) { B_OKClick(B_OK); }

void SearchDialog::Cancela1Click(QObject*) { B_CancelaClick(B_Cancela); }

void SearchDialog::Word_SearchChange(QObject*) { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

void SearchDialog::Word_SearchKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) B_LocalizaClick(B_Localiza);
}

CaseOption SearchDialog::caseOption() const {
  if (RadioMaiuscula->isChecked()) return CaseOption::Upper;
  if (RadioMinuscula->isChecked()) return CaseOption::Lower;
  return CaseOption::Identical;
}

QString SearchDialog::searchWhereLine(const QString& column) const {
  return whereLine(column, caseOption(), ComboBox2->currentText(), Word_Search->text());
}

// Hiding B_Localiza alone would not stop F3, since MenuKeys goes by the menu entry; Pesquisar1 is
// therefore disabled as well. PopupMenu2 needs no such step, as its box is hidden with Panel1.
void SearchDialog::showSearchPanel(bool on) {
  B_Localiza->setVisible(on);
  Panel1->setVisible(on);
  Pesquisar1->setEnabled(on);
  Tag = on ? 1 : 0;
}

// With {ROWID, NOME, CPF} and defaultField 2, NOME is selected at index 1; removing ROWID moves it
// to index 0, but its data stays 1, which is what selectedColumnPosition returns. The selection
// comes before the removal because defaultField counts the ROWID entry too.
void SearchDialog::fillColumnList(const QStringList& entries, int defaultField) {
  ComboBox1->clear();
  int rowid = -1;
  for (int i = 0; i < entries.size(); ++i) {
    ComboBox1->addItem(entries[i], i);
    if (entries[i].toUpper() == "ROWID") rowid = i;
  }
  const int selected = defaultField - 1;
  ComboBox1->setCurrentIndex(selected >= 0 && selected < entries.size() ? selected : -1);
  if (rowid >= 0) {
    const bool rowidSelected = ComboBox1->currentIndex() == rowid;
    ComboBox1->removeItem(rowid);
    // Removing the current entry makes the combo box move on to a neighbour, which nobody chose.
    if (rowidSelected) ComboBox1->setCurrentIndex(-1);
  }
}

// Counts from 1: 3 selects "Contendo" at index 2. With 0 or 10 the current text is empty, and
// searchWhereLine then throws for an invalid operator.
void SearchDialog::selectOperator(int defaultOperator) {
  const int i = defaultOperator - 1;
  ComboBox2->setCurrentIndex(i >= 0 && i < ComboBox2->count() ? i : -1);
}

int SearchDialog::selectedColumnPosition() const {
  return ComboBox1->currentIndex() < 0 ? -1 : ComboBox1->currentData().toInt();
}

}  // namespace lookup
