/*
 * Runs a modal search dialog over a given SELECT. Open stores the statement in query, opens
 * cdsMain, shows the window and, once accepted, reads the result from the current row.
 * B_LocalizaClick and DBGrid1TitleClick each rewrite one part of the statement held in query and
 * reopen cdsMain, so each works on the statement as the other left it. Every successful opening
 * leads to cdsMainAfterOpen, which sets up the grid's columns again.
 */
#include "lookup/C_PesquisaGlobal7.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QToolButton>
#include "forms/SpeedButton.h"
#include "forms/ToolBarStrip.h"
#include "lookup/MenuKeys.h"
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform_ui/BusyCursor.h"
#include "platform/Errors.h"
#include "platform_ui/UiServices.h"

using namespace lookup;

TF_PesquisaGlobal7* F_PesquisaGlobal7 = nullptr;

TF_PesquisaGlobal7::TF_PesquisaGlobal7(data::Connection* connection, QWidget* AOwner) : SearchDialog(AOwner, true) {
  setObjectName("F_PesquisaGlobal7");
  setWindowTitle("Pesquisa ");
  resize(506, 360);

  // The search panel: the two lists and the search box, the case options
  // stacked at the right.
  Panel1->setFixedHeight(54);
  auto* panel = new QGridLayout(Panel1);
  panel->setContentsMargins(6, 3, 6, 3);
  panel->setVerticalSpacing(0);
  panel->addWidget(ComboBox1, 0, 0, 3, 1, Qt::AlignVCenter);
  panel->addWidget(ComboBox2, 0, 1, 3, 1, Qt::AlignVCenter);
  panel->addWidget(Word_Search, 0, 2, 3, 1, Qt::AlignVCenter);
  panel->addWidget(RadioMaiuscula, 0, 3);
  panel->addWidget(RadioMinuscula, 1, 3);
  panel->addWidget(RadioIdentico, 2, 3);
  panel->setColumnStretch(0, 3);
  panel->setColumnStretch(1, 2);
  panel->setColumnStretch(2, 4);

  const SearchData chain = makeSearchData(*this, connection, {"query", "dspMain", "cdsMain", "DataSource1"});
  query = chain.query;
  dspMain = chain.provider;
  cdsMain = chain.dataSet;
  DataSource1 = chain.model;
  connect(cdsMain, &data::DataSet::opened, this, [this] { cdsMainAfterOpen(cdsMain); });

  DBGrid1 = new LookupGrid(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
  DBGrid1->showModel(*DataSource1);
  QFont titles = DBGrid1->horizontalHeader()->font();
  titles.setBold(true);
  DBGrid1->horizontalHeader()->setFont(titles);
  DBGrid1->horizontalHeader()->setSectionsClickable(true);
  DBGrid1->setCellLook([](const QModelIndex&, bool selected, CellLook& look) {
    look.fill = selected ? QColor(0, 0, 128) : QColor(Qt::white);
    look.text = selected ? QColor(Qt::white) : QColor(Qt::black);
  });
  // The handlers run inside guarded because Qt does not support exceptions escaping from a slot,
  // and reopening the data set can throw.
  connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { guarded([&] { DBGrid1TitleClick(column); }); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { DBGrid1DblClick(DBGrid1); }); });
  Menus->setPopupMenu(*DBGrid1, PopupMenu1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addSpacing(forms::ToolBarStrip::kHeight);
  layout->addWidget(Panel1);
  layout->addWidget(DBGrid1, 1);
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7() = default;

QString TF_PesquisaGlobal7::Predicado(const QString& operador, const QString& valor) const {
  return lookup::Predicado(operador, valor);
}

platform::Value TF_PesquisaGlobal7::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                         pgStyle Style, const QString& OrderField) {
  // Closes the data set on every way out: acceptance, cancelling or an exception. The returned
  // value is built before this destructor runs, so the field is still read from open data.
  struct CloseAtEnd {
    data::ClientDataSet* cds;
    ~CloseAtEnd() { cds->close(); }
  } closeAtEnd{cdsMain};
  cdsMain->close();
  query->setSql(searchStatement(SQL, Wrapping::Plain, OrderField));
  cdsMain->open();
  if (Style == pgWordSearch) {
    showSearchPanel(true);
    QStringList names;
    for (int i = 0; i < cdsMain->fieldCount(); ++i) names << cdsMain->field(i).fieldName();
    fillColumnList(names, DefaultField);
    selectOperator(DefaultOperator);
  } else {
    showSearchPanel(false);
  }
  if (platform::ui().showModal(*this) != QDialog::Accepted) return platform::Value();
  // The data set can be inactive even after acceptance, because a search closes it before
  // reopening and the reopening may fail. ResultField counts from 1 and field() from 0, so 3 reads
  // field(2).
  if (!cdsMain->active() || ResultField < 1 || ResultField > cdsMain->fieldCount()) return platform::Value();
  return cdsMain->field(ResultField - 1).value();
}

void TF_PesquisaGlobal7::showEvent(QShowEvent* event) {
  SearchDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimized window is
  // restored. Skipping them leaves the focus where the user had it.
  if (!event->spontaneous()) guarded([this] { FormShow(this); });
}

void TF_PesquisaGlobal7::FormShow(QObject*) {
  if (Tag == 1) {
    Word_Search->setFocus(Qt::OtherFocusReason);
    Word_Search->selectAll();
  } else {
    DBGrid1->setFocus(Qt::OtherFocusReason);
  }
}

void TF_PesquisaGlobal7::cdsMainAfterOpen(data::DataSet* DataSet) {
  // The flag is set both ways for each column because the grid is reused for other statements: a
  // position hidden for ROWID once may hold an ordinary column next time.
  for (int i = 0; i < DataSet->fieldCount(); ++i)
    DBGrid1->setColumnHidden(i, DataSet->field(i).fieldName().toUpper() == "ROWID");
  DBGrid1->keepCurrentVisible();
  DBGrid1->fitColumnsToContents();
}

void TF_PesquisaGlobal7::B_LocalizaClick(QObject*) {
  {
    platform::BusyCursor busy;
    QStringList lines = query->sql();
    replaceWhere(lines, searchWhereLine(ComboBox1->currentText()));
    query->setSql(lines);
    cdsMain->close();
    cdsMain->open();
  }
  // Single-row acceptance.
  if (cdsMain->isEmpty()) return;
  cdsMain->first();
  int rows = 0;
  // Counting stops at 2, which is enough to tell a single row from several without walking through
  // a large result.
  while (!cdsMain->eof() && rows < 2) {
    ++rows;
    cdsMain->next();
  }
  // With several rows the user still has to choose, so the first becomes current and the dialog
  // stays open.
  if (rows >= 2) {
    cdsMain->first();
    platform::abortSilently();
  }
  // Counting a single row has moved past it to the end, so the cursor must go back before
  // acceptance, since Open reads the current row.
  cdsMain->first();
  B_OKClick(B_OK);
}

void TF_PesquisaGlobal7::DBGrid1DblClick(QObject*) { B_OKClick(B_OK); }

void TF_PesquisaGlobal7::DBGrid1TitleClick(int Column) {
  // A title can still be clicked after a failed reopening has left the data set closed, so both
  // its state and the range are checked. Column is the header's logical index, which hidden
  // columns do not shift, so it serves as the field position.
  if (!cdsMain->active() || Column < 0 || Column >= cdsMain->fieldCount()) return;
  platform::BusyCursor busy;
  QStringList lines = query->sql();
  replaceOrderBy(lines, orderByLine(cdsMain->field(Column).fieldName()));
  query->setSql(lines);
  cdsMain->close();
  cdsMain->open();
}
