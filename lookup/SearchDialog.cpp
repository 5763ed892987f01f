#include "lookup/SearchDialog.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "lookup/MenuKeys.h"
#include "platform/UiServices.h"

namespace lookup {

namespace {
QFont captionFont(const QWidget& w) {
  QFont f = w.font();
  f.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "DejaVu Sans", "Sans Serif"});
  f.setPixelSize(11);
  f.setBold(true);
  return f;
}
}  // namespace

ToolStrip::ToolStrip(QWidget* parent) : QWidget(parent) {
  setObjectName("Panel_ToolBar");
  setFixedHeight(kHeight);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 5, 0, 0);  // the white top margin
  column->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(4, 2, 0, 2);  // a 4-pixel gap at the left end
  row->setSpacing(0);
  row->addStretch(1);
  column->addLayout(row);
  auto* bevel = new QFrame(this);
  bevel->setObjectName("Bevel_Panel");
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setFixedHeight(3);
  column->addWidget(bevel);
}

QToolButton* ToolStrip::addButton(const QString& name, const QString& caption, const QString& hint) {
  auto* row = static_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(0)->layout());
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setText(caption);
  button->setToolTip(hint);
  button->setFixedSize(70, 26);
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoRaise(true);
  button->setFont(captionFont(*button));
  QPalette p = button->palette();
  p.setColor(QPalette::ButtonText, QColor(0, 0, 128));
  button->setPalette(p);
  row->insertWidget(row->count() - 1, button);
  return button;
}

void ToolStrip::addDivider(const QString& name) {
  auto* row = static_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(0)->layout());
  auto* line = new QFrame(this);
  line->setObjectName(name);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setFixedSize(8, 26);
  row->insertWidget(row->count() - 1, line);
}

SearchDialog::SearchDialog(QWidget* parent) : QDialog(parent) {
  Panel_ToolBar = new ToolStrip(this);
  B_OK = Panel_ToolBar->addButton("B_OK", "&OK");
  B_Cancela = Panel_ToolBar->addButton("B_Cancela", "&Cancela");
  B_Localiza = Panel_ToolBar->addButton("B_Localiza", "&Localizar", "Localiza um registro");
  B_Localiza->setEnabled(false);
  connect(B_OK, &QToolButton::clicked, this, [this] { guarded([this] { B_OKClick(B_OK); }); });
  connect(B_Cancela, &QToolButton::clicked, this, [this] { guarded([this] { B_CancelaClick(B_Cancela); }); });
  connect(B_Localiza, &QToolButton::clicked, this, [this] { guarded([this] { B_LocalizaClick(B_Localiza); }); });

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

void SearchDialog::showSearchPanel(bool on) {
  B_Localiza->setVisible(on);
  Panel1->setVisible(on);
  Pesquisar1->setEnabled(on);
  Tag = on ? 1 : 0;
}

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
    if (rowidSelected) ComboBox1->setCurrentIndex(-1);
  }
}

void SearchDialog::selectOperator(int defaultOperator) {
  const int i = defaultOperator - 1;
  ComboBox2->setCurrentIndex(i >= 0 && i < ComboBox2->count() ? i : -1);
}

int SearchDialog::selectedColumnPosition() const {
  return ComboBox1->currentIndex() < 0 ? -1 : ComboBox1->currentData().toInt();
}

}  // namespace lookup
