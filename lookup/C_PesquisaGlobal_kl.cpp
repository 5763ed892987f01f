#include "lookup/C_PesquisaGlobal_kl.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QHideEvent>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "data_access/CellValues.h"
#include "forms/SpeedButton.h"
#include "forms/ToolBarStrip.h"
#include "lookup/MenuKeys.h"
#include "platform_ui/BusyCursor.h"
#include "platform_ui/UiServices.h"

using namespace lookup;

QPointer<TF_PesquisaGlobal_kl> F_PesquisaGlobal_kl;

namespace {

const QColor kEvenRow(244, 244, 236);
const QColor kSelectedRow(207, 207, 158);

// A field name as the local filter reads it: bare when it is a plain name,
// else in double quotes (a quote inside doubled).
QString filterFieldName(const QString& name) {
  static const QRegularExpression plain("^[A-Za-z_][A-Za-z0-9_$#]*$");
  if (plain.match(name).hasMatch()) return name;
  QString quoted = name;
  return '"' + quoted.replace("\"", "\"\"") + '"';
}

// A typed value as a number of the local filter: bare when it is one, else
// as a quoted text (which the data set then refuses for a numeric field).
QString filterNumber(const QString& value) {
  static const QRegularExpression number("^\\s*-?\\d+(\\.\\d+)?\\s*$");
  if (number.match(value).hasMatch()) return value.trimmed();
  QString quoted = value;
  return "'" + quoted.replace("'", "''") + "'";
}

}  // namespace

TF_PesquisaGlobal_kl::TF_PesquisaGlobal_kl(QWidget* AOwner) : SearchDialog(AOwner) {
  setObjectName("F_PesquisaGlobal_kl");
  setWindowTitle(QString());
  resize(454, 379);

  // The search panel: three labelled controls over a row of case options.
  Panel1->setFixedHeight(61);
  Label1 = new QLabel("Campo", Panel1);
  Label2 = new QLabel("Operador", Panel1);
  Label3 = new QLabel("Procurar por", Panel1);
  auto* grid = new QGridLayout(Panel1);
  grid->setContentsMargins(6, 2, 6, 2);
  grid->setVerticalSpacing(1);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Label2, 0, 1);
  grid->addWidget(Label3, 0, 2);
  grid->addWidget(ComboBox1, 1, 0);
  grid->addWidget(ComboBox2, 1, 1);
  grid->addWidget(Word_Search, 1, 2);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 4);
  auto* radios = new QHBoxLayout;
  radios->addWidget(RadioMaiuscula);
  radios->addWidget(RadioMinuscula);
  radios->addWidget(RadioIdentico);
  radios->addStretch(1);
  grid->addLayout(radios, 2, 0, 1, 3);

  // The data chain; the caller gives the query its connection.
  const SearchData chain = makeSearchData(*this, nullptr, {"qryPesquisa", "dsp", "cdsPesquisa", "dtsPesquisa"});
  qryPesquisa = chain.query;
  dsp = chain.provider;
  dsp->allowCommandText = true;
  cdsPesquisa = chain.dataSet;
  dtsPesquisa = chain.model;

  cxGrid1 = new LookupGrid(this);
  cxGrid1->setObjectName("cxGrid1");
  cxGrid1Header = new SortHeader(cxGrid1);
  cxGrid1->setHorizontalHeader(cxGrid1Header);
  cxGrid1Proxy = new SortFilterProxy(this);
  cxGrid1->showModel(*dtsPesquisa, cxGrid1Proxy);
  cxGrid1->indicator()->setIndicatorColour(kSelectedRow);
  cxGrid1->setCellLook([](const QModelIndex& index, bool selected, CellLook& look) {
    look.fill = selected ? kSelectedRow : (index.row() % 2 == 1 ? kEvenRow : QColor(Qt::white));
    look.text = Qt::black;
    look.bold = selected;
  });
  connect(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { B_OKClick(cxGrid1); }); });
  connect(cxGrid1Header, &SortHeader::sortingChanged, this,
          [this] { guarded([this] { cxGrid1DBTableView1DataControllerSortingChanged(cxGrid1Header); }); });
  connect(cdsPesquisa, &data::DataSet::opened, this, [this] { fitColumns(); });
  connect(cxGrid1Header, &SortHeader::filterButtonClicked, this,
          [this](int column, const QPoint& at) { showColumnFilterMenu(column, at); });
  cxGrid1Footer = new QWidget(this);
  cxGrid1Footer->setObjectName("cxGrid1Footer");
  cxGrid1Footer->setFixedHeight(18);
  cxGrid1Footer->setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addSpacing(forms::ToolBarStrip::kHeight);
  layout->addWidget(Panel1);
  layout->addWidget(cxGrid1, 1);
  layout->addWidget(cxGrid1Footer);
  Word_Search->setFocus();
}

TF_PesquisaGlobal_kl::~TF_PesquisaGlobal_kl() = default;

QString TF_PesquisaGlobal_kl::Predicado(const QString& operador, const QString& valor) const {
  return lookup::Predicado(operador, valor);
}

void TF_PesquisaGlobal_kl::ExtraiCampos(const QString& SQL) {
  Select = SQL;
  Campos.clear();
  const int n = static_cast<int>(SQL.size());
  int resume = 0;
  for (int p = 0; p < n; ++p) {
    if (SQL[p] != '"' || p < resume) continue;
    int close = SQL.indexOf('"', p + 1);
    // A name still open at the end stops before the text's last character.
    const QString name = close < 0 ? SQL.mid(p + 1, n - p - 2) : SQL.mid(p + 1, close - p - 1);
    resume = close < 0 ? n : close + 1;
    if (!Campos.join('\n').contains(name)) Campos << name;
    Select.replace('"' + name + '"', QString());
  }
}

platform::Value TF_PesquisaGlobal_kl::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                           pgStyle Style, int PacketRecord, const QString& OrderField) {
  packetRecord_ = PacketRecord;
  cdsPesquisa->setPacketRecords(PacketRecord);
  // Column filters and sorting in memory only in local mode.
  cxGrid1Header->setFilterButtons(!pagedMode());
  cxGrid1Proxy->clearColumnFilters();
  cxGrid1Header->setFilteredColumns({});
  {
    const QSignalBlocker quiet(cxGrid1Header);
    cxGrid1Header->setSortKeys({});
  }
  cxGrid1Proxy->setSortKeys({});
  Select.clear();
  ExtraiCampos(SQL);
  cdsPesquisa->setFiltered(false);
  cdsPesquisa->setFilter(QString());
  if (!pagedMode()) {
    cdsPesquisa->close();
    QString text = "SELECT * FROM (" + Select + ")";
    if (!OrderField.isEmpty()) text += orderByLine(OrderField);
    cdsPesquisa->setCommandText(text);
    cdsPesquisa->open();
  } else {
    cdsPesquisa->close();
    cdsPesquisa->setCommandText(QString());
    qryPesquisa->setSql(searchStatement(SQL, Wrapping::Plain, OrderField.trimmed()));
    cdsPesquisa->open();
  }
  if (Style == pgWordSearch) {
    showSearchPanel(true);
    fillColumnList(Campos, DefaultField);
    selectOperator(DefaultOperator);
  } else {
    showSearchPanel(false);
  }
  acceptedRow_.clear();
  const int result = platform::ui().showModal(*this);
  if (result != QDialog::Accepted) {
    // A paged showing may still be reading the statement: its cursor on the
    // server goes now, not when the lookup button goes.
    if (pagedMode()) cdsPesquisa->close();
    return platform::Value();
  }
  platform::Value value;
  // The grid's column filters may hide every row: then no row was accepted,
  // whichever record the data set stands on.
  const bool rowShown = cxGrid1->model()->rowCount() > 0;
  if (rowShown && cdsPesquisa->active() && ResultField >= 1 && ResultField <= cdsPesquisa->fieldCount()) {
    value = cdsPesquisa->field(ResultField - 1).value();
    for (int i = 0; i < cdsPesquisa->fieldCount(); ++i)
      acceptedRow_.push_back({cdsPesquisa->field(i).value(), cdsPesquisa->field(i).dataType()});
  }
  cdsPesquisa->setFilter(QString());
  cdsPesquisa->close();
  return value;
}

void TF_PesquisaGlobal_kl::showEvent(QShowEvent* event) {
  SearchDialog::showEvent(event);
  if (!event->spontaneous()) guarded([this] { FormShow(this); });
}

void TF_PesquisaGlobal_kl::hideEvent(QHideEvent* event) {
  SearchDialog::hideEvent(event);
  if (!event->spontaneous()) FormClose(this);
}

void TF_PesquisaGlobal_kl::FormShow(QObject*) {
  if (Tag == 1) {
    Word_Search->setFocus(Qt::OtherFocusReason);
    Word_Search->selectAll();
  } else {
    cxGrid1->setFocus(Qt::OtherFocusReason);
  }
  // One grid column per field (the model's), each titled by its caption.
  dtsPesquisa->clearColumnCaptions();
  for (int i = 0; i < Campos.size(); ++i) dtsPesquisa->setColumnCaption(i, Campos[i]);
  for (int i = 0; i < dtsPesquisa->columnCount(); ++i) cxGrid1->setColumnHidden(i, false);
  fitColumns();
}

// Room for the title, the texts (bold in the current row) and, in local
// mode, the filter button.
void TF_PesquisaGlobal_kl::fitColumns() { cxGrid1->fitColumnsToContents(pagedMode() ? 8 : 24); }

void TF_PesquisaGlobal_kl::FormClose(QObject*) { Campos.clear(); }

QString TF_PesquisaGlobal_kl::localFilterText() const {
  const QString value = caseValue(Word_Search->text(), caseOption());
  if (value.isEmpty()) return QString();
  // The field the selected entry names (entries removed before it do not
  // shift it onto another field).
  const int position = selectedColumnPosition();
  if (position < 0 || position >= cdsPesquisa->fieldCount()) return QString();
  const data::Field& field = cdsPesquisa->field(position);
  const QString op = ComboBox2->currentText();
  const QString name = filterFieldName(field.fieldName());
  const data::FieldType type = field.dataType();
  if ((type == data::FieldType::Integer || type == data::FieldType::Float) && isLikeOperator(op))
    return name + " = " + filterNumber(value);
  // A text field is compared in the case of the value, as the database
  // search does, so that "Maiúsculas" finds "Desossa" by "DES".
  const bool text = data::isTextField(type);
  QString expression = name;
  if (text && caseOption() == CaseOption::Upper) expression = "Upper(" + name + ")";
  if (text && caseOption() == CaseOption::Lower) expression = "Lower(" + name + ")";
  return expression + " " + lookup::Predicado(op, value);
}

void TF_PesquisaGlobal_kl::B_LocalizaClick(QObject*) {
  platform::BusyCursor busy;
  if (!pagedMode()) {
    cdsPesquisa->setFiltered(false);
    const QString filter = localFilterText();
    if (filter.isEmpty()) return;
    cdsPesquisa->setFilter(filter);
    cdsPesquisa->setFiltered(true);
    return;
  }
  QStringList lines = qryPesquisa->sql();
  replaceWhere(lines, searchWhereLine(ComboBox1->currentText()));
  qryPesquisa->setSql(lines);
  cdsPesquisa->close();
  cdsPesquisa->open();
}

void TF_PesquisaGlobal_kl::Word_SearchChange(QObject* Sender) {
  SearchDialog::Word_SearchChange(Sender);
  if (!pagedMode()) B_LocalizaClick(B_Localiza);
}

void TF_PesquisaGlobal_kl::Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
  if (pagedMode()) SearchDialog::Word_SearchKeyDown(Sender, Key, Shift);
}

void TF_PesquisaGlobal_kl::cxGrid1DBTableView1DataControllerSortingChanged(QObject*) {
  if (!pagedMode()) {
    cxGrid1Proxy->setSortKeys(cxGrid1Header->sortKeys());
    return;
  }
  platform::BusyCursor busy;
  QStringList columns;
  for (const auto& key : cxGrid1Header->sortKeys())
    if (key.column < cdsPesquisa->fieldCount()) columns << cdsPesquisa->field(key.column).fieldName();
  // With no key left the ORDER BY line goes: the statement's own order.
  const QString orderLine = orderByAscending(columns);
  cdsPesquisa->disableControls();
  struct Restore {
    data::ClientDataSet* cds;
    ~Restore() { cds->enableControls(); }
  } restore{cdsPesquisa};
  cdsPesquisa->close();
  QStringList lines = qryPesquisa->sql();
  replaceOrderBy(lines, orderLine);
  qryPesquisa->setSql(lines);
  cdsPesquisa->open();
}

void TF_PesquisaGlobal_kl::showColumnFilterMenu(int column, const QPoint& globalPos) {
  QMenu menu(this);
  QAction* all = menu.addAction("(Todos)");
  QAction* blanks = menu.addAction("(Vazios)");
  QAction* nonBlanks = menu.addAction("(Não vazios)");
  menu.addSeparator();
  QStringList values;
  for (int r = 0; r < dtsPesquisa->rowCount(); ++r) {
    const QString text = dtsPesquisa->data(dtsPesquisa->index(r, column)).toString();
    if (!text.isEmpty()) values << text;
  }
  values.removeDuplicates();
  std::sort(values.begin(), values.end(), [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
  constexpr int kMaxValues = 500;
  for (int i = 0; i < std::min<int>(kMaxValues, values.size()); ++i) menu.addAction(values[i])->setData(values[i]);
  QAction* chosen = menu.exec(globalPos);
  if (!chosen) return;
  if (chosen == all) cxGrid1Proxy->clearColumnFilter(column);
  else if (chosen == blanks) cxGrid1Proxy->setColumnFilter(column, {SortFilterProxy::FilterKind::Blanks, {}});
  else if (chosen == nonBlanks) cxGrid1Proxy->setColumnFilter(column, {SortFilterProxy::FilterKind::NonBlanks, {}});
  else cxGrid1Proxy->setColumnFilter(column, {SortFilterProxy::FilterKind::Equals, chosen->data().toString()});
  cxGrid1Header->setFilteredColumns(cxGrid1Proxy->filteredColumns());
}
