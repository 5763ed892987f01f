/*
 * Runs a modal search: Open loads the statement in parametrosPesquisa, maps its fields to grid
 * columns, shows the dialog and turns the accepted row or the ticked rows into texts. A search in
 * B_LocalizaClick rebuilds the statement from those parameters, adds its conditions and reopens
 * cdsMain, whose opened signal lays the grid out again through bindGridColumns. The parameters
 * must be filled before Open and stay intact until the result is read. Two flags steer closing:
 * vAtualizandoCheck stops a check box search from accepting a lone row, and inFormShow_ makes done
 * ignore a result that comes during FormShow.
 */
#include "lookup/C_PesquisaGlobal7Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QShowEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "forms/SpeedButton.h"
#include "forms/ToolBarStrip.h"
#include "platform_ui/BusyCursor.h"
#include "platform/Errors.h"
#include "platform_ui/UiServices.h"

using namespace lookup;
using platform::Value;

TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report = nullptr;

namespace {

const QColor kSelectedFill(10, 36, 106);

// The picture of a selection button: a check box ticked, empty, or half
// ticked (inverting).
QPixmap selectionGlyph(int kind) {
  QPixmap glyph(16, 16);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  p.setPen(QColor(64, 64, 64));
  p.setBrush(Qt::white);
  p.drawRect(2, 2, 11, 11);
  p.setPen(QPen(QColor(0, 0, 128), 2));
  // Kind 0 is the plain tick, 1 stays empty, and 2 gets the tick plus the filled square drawn
  // below.
  if (kind == 0 || kind == 2) {
    p.drawLine(4, 8, 7, 11);
    p.drawLine(7, 11, 12, 4);
  }
  if (kind == 2) p.fillRect(8, 8, 5, 5, QColor(0, 0, 128));
  return glyph;
}

forms::SpeedButton* selectionButton(QWidget* parent, const QString& name, const QString& hint, int kind) {
  auto* b = new forms::SpeedButton(parent);
  b->setObjectName(name);
  b->setToolTip(hint);
  b->setToolButtonStyle(Qt::ToolButtonIconOnly);
  b->setGlyph(selectionGlyph(kind), 1);
  b->setFixedSize(28, 27);
  return b;
}

}  // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(data::Connection* connection, QWidget* AOwner)
    : SearchDialog(AOwner, true) {
  setObjectName("F_PesquisaGlobal7Report");
  setWindowTitle("Pesquisa ");
  resize(526, 380);


  // The search panel: the lists and the search box over the active/inactive
  // check boxes, the case options at the right.
  Panel1->setFixedHeight(57);
  Panel3 = new QWidget(Panel1);
  Panel3->setObjectName("Panel3");
  auto* radios = new QVBoxLayout(Panel3);
  radios->setContentsMargins(2, 0, 2, 0);
  radios->setSpacing(0);
  // Qt's auto-exclusive buttons exclude one another among siblings, so the three options move
  // together to one parent.
  for (QRadioButton* r : {RadioMaiuscula, RadioMinuscula, RadioIdentico}) {
    r->setParent(Panel3);
    radios->addWidget(r);
  }
  Panel5 = new QWidget(Panel1);
  Panel5->setObjectName("Panel5");
  Panel5->setFixedHeight(35);
  auto* lists = new QHBoxLayout(Panel5);
  lists->setContentsMargins(6, 4, 6, 4);
  for (QWidget* w : {static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(ComboBox2), static_cast<QWidget*>(Word_Search)})
    w->setParent(Panel5);
  lists->addWidget(ComboBox1, 3);
  lists->addWidget(ComboBox2, 2);
  lists->addWidget(Word_Search, 4);
  pnlAtivo = new QWidget(Panel1);
  pnlAtivo->setObjectName("pnlAtivo");
  pnlAtivo->setFixedHeight(22);
  chkAtivos = new QCheckBox("Ativos", pnlAtivo);
  chkAtivos->setObjectName("chkAtivos");
  // Ticked before the signal is connected: a toggle here would start a search while query and
  // cdsMain are not yet set.
  chkAtivos->setChecked(true);
  chkInativos = new QCheckBox("Inativos", pnlAtivo);
  chkInativos->setObjectName("chkInativos");
  auto* checks = new QHBoxLayout(pnlAtivo);
  checks->setContentsMargins(6, 0, 6, 0);
  checks->addWidget(chkAtivos);
  checks->addWidget(chkInativos);
  checks->addStretch(1);
  // toggled also fires on setChecked, so FormShow's resetting of a box runs this handler too when
  // the state really changes.
  connect(chkAtivos, &QCheckBox::toggled, this, [this] { guarded([this] { chkAtivosClick(chkAtivos); }); });
  connect(chkInativos, &QCheckBox::toggled, this, [this] { guarded([this] { chkInativosClick(chkInativos); }); });
  auto* left = new QVBoxLayout;
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  left->addWidget(Panel5);
  left->addWidget(pnlAtivo);
  left->addStretch(1);
  auto* panel = new QHBoxLayout(Panel1);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addLayout(left, 1);
  panel->addWidget(Panel3);

  pnlMultiplasSelecao = new QWidget(this);
  pnlMultiplasSelecao->setObjectName("pnlMultiplasSelecao");
  pnlMultiplasSelecao->setFixedHeight(25);
  b_SelecionarTodos = selectionButton(pnlMultiplasSelecao, "b_SelecionarTodos", "Selecionar Todos", 0);
  b_DesmarcarTodos = selectionButton(pnlMultiplasSelecao, "b_DesmarcarTodos", "Desmarcar Todos", 1);
  b_InverterSelecao = selectionButton(pnlMultiplasSelecao, "b_InverterSelecao", "Inverter Seleção", 2);
  auto* buttons = new QHBoxLayout(pnlMultiplasSelecao);
  buttons->setContentsMargins(2, 0, 2, 0);
  buttons->setSpacing(2);
  buttons->addWidget(b_SelecionarTodos);
  buttons->addWidget(b_DesmarcarTodos);
  buttons->addWidget(b_InverterSelecao);
  buttons->addStretch(1);
  b_SelecionarTodos->OnClick = [this](QObject* s) { b_SelecionarTodosClick(s); };
  b_DesmarcarTodos->OnClick = [this](QObject* s) { b_DesmarcarTodosClick(s); };
  b_InverterSelecao->OnClick = [this](QObject* s) { b_InverterSelecaoClick(s); };

  const SearchData chain = makeSearchData(*this, connection, {"query", "dspMain", "cdsMain", "DataSource1"});
  query = chain.query;
  dspMain = chain.provider;
  cdsMain = chain.dataSet;
  DataSource1 = chain.model;

  cxGrid1 = new LookupGrid(this);
  cxGrid1->setObjectName("cxGrid1");
  cxGrid1->showModel(*DataSource1);
  cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  cxGrid1->setCellLook([this](const QModelIndex& index, bool selected, CellLook& look) {
    cxGrid1DBTableView1CustomDrawCell(index, selected, look);
  });
  // Double clicks arrive outside Open's try block, so the handler runs under guarded, as the check
  // box handlers do.
  connect(cxGrid1, &QAbstractItemView::doubleClicked, this,
          [this] { guarded([this] { cxGrid1DBTableView1DblClick(cxGrid1); }); });
  // The columns follow the binding of the last Open at every re-open.
  connect(cdsMain, &data::DataSet::opened, this, [this] { bindGridColumns(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addSpacing(forms::ToolBarStrip::kHeight);
  layout->addWidget(Panel1);
  layout->addWidget(cxGrid1, 1);
  layout->addWidget(pnlMultiplasSelecao);
  // The empty braces in the class leave zeros, and 0 is a real field index; -1 marks a column with
  // no field.
  columnField_.fill(-1);
  columnShown_.fill(false);
  FormCreate(this);
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() = default;

QString TF_PesquisaGlobal7Report::Predicado(const QString& operador, const QString& valor) const {
  return lookup::Predicado(operador, valor);
}

void TF_PesquisaGlobal7Report::FormCreate(QObject*) { LimpaParametros(); }

// Also clears Sql, ResultField and the multiple selection flag, so whatever depends on them has to
// be read first.
void TF_PesquisaGlobal7Report::LimpaParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

// Starts again from the caller's statement, which drops the conditions a previous search added.
// Open uses it for the first load and B_LocalizaClick before each search.
void TF_PesquisaGlobal7Report::MontaConsulta() {
  cdsMain->close();
  query->setSql(searchStatement(parametrosPesquisa.Sql, Wrapping::AliasT));
  cdsMain->open();
}

// Shows each field whose grid column is shown, titled by its name (the tick
// column without a title).
void TF_PesquisaGlobal7Report::bindGridColumns() {
  DataSource1->clearColumnCaptions();
  // The view has one section per field, while columnField_ and columnShown_ describe the eleven
  // logical columns. A section shows when at least one shown logical column points to its field; a
  // column at -1 matches none.
  for (int f = 0; f < DataSource1->columnCount(); ++f) {
    bool shown = false;
    for (int c = 0; c < kGridColumns; ++c)
      if (columnField_[c] == f && columnShown_[c]) shown = true;
    cxGrid1->setColumnHidden(f, !shown);
    if (columnField_[kTickColumn] == f && parametrosPesquisa.utilizaMultiplasSelecao)
      DataSource1->setColumnCaption(f, QString());
  }
  cxGrid1->keepCurrentVisible();
  // Stretched sections take their width from the view, so fitting to the contents is done just in
  // the other mode.
  if (cxGrid1->horizontalHeader()->sectionResizeMode(0) != QHeaderView::Stretch) cxGrid1->fitColumnsToContents();
}

// Turns the 1-based ResultField into a field index. With multiple selection SEL holds index 0, so
// ResultField 1 is field 1; without it, ResultField 1 is field 0.
int TF_PesquisaGlobal7Report::resultFieldPosition() const {
  const int column = static_cast<int>(parametrosPesquisa.ResultField.toInt());
  return parametrosPesquisa.utilizaMultiplasSelecao ? column : column - 1;
}

std::unique_ptr<QStringList> TF_PesquisaGlobal7Report::Open() {
  std::unique_ptr<QStringList> result;
  TParametrosPesquisa& p = parametrosPesquisa;
  try {
    const bool multi = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multi);
    // Stored in the parameters because the searches and the cell colours work from this name or
    // the panel it makes visible.
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains("ATIVO")) p.nomeCampoAtivo = "ATIVO";
    // activeFilterShown reads this hidden state rather than isVisible, so it gives the right
    // answer even before the dialog is on screen.
    pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
    // Cleared before the load: the opened signal binds the grid at once, and old indexes could
    // point to fields of the previous statement. The real binding follows at the end of the
    // set-up.
    columnField_.fill(-1);
    columnShown_.fill(true);
    columnShown_[kTickColumn] = multi;
    columnShown_[kFlagColumn] = false;
    MontaConsulta();
    if (!p.nomeCampoAtivo.isEmpty())
      if (const data::Field* flag = cdsMain->findField(p.nomeCampoAtivo)) columnField_[kFlagColumn] = flag->index();
    showSearchPanel(true);
    DataSource1->setCheckField(multi && cdsMain->fieldCount() > 0 ? cdsMain->field(0).fieldName() : QString());

    ComboBox1->clear();
    int flagEntry = -1, tickEntry = -1;
    for (int i = 0; i < cdsMain->fieldCount(); ++i) {
      const QString name = cdsMain->field(i).fieldName();
      ComboBox1->addItem(name);
      // Only the field name is put in capitals, so nomeCampoAtivo must be in capitals for its
      // entry to be found.
      if (name.toUpper() == p.nomeCampoAtivo) flagEntry = i;
      if (multi && name.toUpper() == "SEL") tickEntry = i;
      // Logical column 0 is kept for the tick. With multiple selection field 0 (SEL) lands there;
      // otherwise the fields start at column 1.
      const int column = multi ? i : i + 1;
      if (column >= kGridColumns) throw platform::Error("A consulta tem mais colunas do que a grade comporta");
      columnField_[column] = i;
    }
    // The check boxes search on the flag, so it leaves the list. Removing it moves later entries
    // up by one: with the flag at 0 and SEL at 1, SEL is then at 0.
    if (flagEntry >= 0) {
      ComboBox1->removeItem(flagEntry);
      if (tickEntry > flagEntry) --tickEntry;
    }
    // Counted after the flag is removed but before SEL is, since SEL has a grid column. For SEL,
    // COD, NOME, ATIVO the count is 3, so columns 3 to 9 are hidden and 0 to 2 stay. This relies
    // on the flag being the last field.
    const int n = ComboBox1->count();
    for (int c = multi ? n : n + 1; c <= 9; ++c) columnShown_[c] = false;
    // More than three columns: each as wide as its content; else they share the width.
    cxGrid1->horizontalHeader()->setSectionResizeMode(n > 3 ? QHeaderView::Interactive : QHeaderView::Stretch);
    if (tickEntry >= 0) ComboBox1->removeItem(tickEntry);
    bindGridColumns();
    // Applied after both removals, so DefaultField counts just the entries left: 2 gives index 1,
    // and a number out of range selects nothing.
    const int field = static_cast<int>(p.DefaultField.toInt()) - 1;
    ComboBox1->setCurrentIndex(field >= 0 && field < ComboBox1->count() ? field : -1);
    selectOperator(static_cast<int>(p.DefaultOperator.toInt()));
    // Tells FormShow to put the focus in the search box instead of the grid.
    Tag = 1;

    if (platform::ui().showModal(*this) == QDialog::Accepted) {
      result = std::make_unique<QStringList>();
      // Worked out before LimpaParametros, which would put ResultField and the selection mode back
      // to their defaults.
      const int position = resultFieldPosition();
      if (position < 0 || position >= cdsMain->fieldCount())
        throw platform::Error("ResultField fora das colunas da consulta");
      if (multi) {
        cdsMain->first();
        if (cdsMain->recordCount() == 1) {
          *result << cdsMain->field(position).asString();
        } else {
          // The reference is taken once; it reads the row the data set stands on, so it follows
          // the loop.
          const data::Field& sel = cdsMain->fieldByName("SEL");
          for (; !cdsMain->eof(); cdsMain->next())
            if (sel.asInteger() == 1) *result << cdsMain->field(position).asString();
        }
      } else {
        *result << cdsMain->field(position).asString();
      }
      LimpaParametros();
    } else {
      LimpaParametros();
    }
    // The values have been copied to the list as texts by now, so the rows are no longer needed.
    cdsMain->close();
  } catch (const platform::SilentAbort&) {
    LimpaParametros();
    cdsMain->close();
  } catch (const std::exception& e) {
    platform::showErrorBox(QString::fromUtf8(e.what()));
    LimpaParametros();
    cdsMain->close();
  }
  return result;
}

// Spontaneous show events come from the window system, for instance on restoring a minimised
// window; they must not reset the boxes and search again.
void TF_PesquisaGlobal7Report::showEvent(QShowEvent* event) {
  SearchDialog::showEvent(event);
  if (!event->spontaneous()) guarded([this] { FormShow(this); });
}

void TF_PesquisaGlobal7Report::done(int r) {
  if (inFormShow_) return;  // the showing has not begun: its result is cleared
  // An accepted result keeps the parameters, because Open still needs them to read the chosen
  // values.
  if (r != QDialog::Accepted) LimpaParametros();
  SearchDialog::done(r);
}

void TF_PesquisaGlobal7Report::FormShow(QObject*) {
  // The destructor clears the flag however FormShow ends, including by an exception from the
  // search; left set, it would make done ignore every attempt to close.
  struct Showing {
    bool& flag;
    ~Showing() { flag = false; }
  } showing{inFormShow_};
  inFormShow_ = true;
  vAtualizandoCheck = false;
  // Ativos is ticked before Inativos is cleared. In the other order a dialog left with just
  // Inativos ticked would pass through both clear and show the message that one is required.
  chkAtivos->setChecked(true);
  chkInativos->setChecked(false);
  if (Tag == 1) {
    Word_Search->setFocus(Qt::OtherFocusReason);
    Word_Search->selectAll();
  } else {
    cxGrid1->setFocus(Qt::OtherFocusReason);
  }
  // Replaces the unfiltered rows loaded by Open. If a single row comes back, done ignores the
  // acceptance and the dialog stays open.
  B_LocalizaClick(B_Localiza);
}

void TF_PesquisaGlobal7Report::B_LocalizaClick(QObject*) {
  // With neither box ticked the search stops before touching the data set, so the rows on screen
  // stay as they were.
  if (activeFilterShown() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
    platform::ui().showMessage(platform::MessageKind::Information,
                               "Informe uma das situações, \"Ativo\" ou \"Inativo\" !", QString());
    return;
  }
  MontaConsulta();
  {
    platform::BusyCursor busy;
    QStringList lines = query->sql();
    // The flag condition below begins with AND and goes at the end, so it has to follow this WHERE
    // line. With ATIVO and just Ativos ticked the last line is " AND ATIVO = 1 "; with both ticked
    // no condition is added.
    replaceWhere(lines, searchWhereLine(ComboBox1->currentText()));
    if (activeFilterShown()) {
      const QString flag = parametrosPesquisa.nomeCampoAtivo;
      if (chkAtivos->isChecked() && !chkInativos->isChecked()) lines << " AND " + flag + " = 1 ";
      else if (chkInativos->isChecked() && !chkAtivos->isChecked()) lines << " AND " + flag + " = 0 ";
      else lines << QString();
    }
    query->setSql(lines);
    cdsMain->close();
    cdsMain->open();
  }
  // Returning here for a check box click also keeps it from the abort below, so the click handler
  // goes on to clear its flag.
  if (vAtualizandoCheck || cdsMain->isEmpty()) return;
  cdsMain->first();
  // Two rows are enough to tell a single hit from several, so the walk stops there whatever the
  // size of the result.
  int rows = 0;
  while (!cdsMain->eof() && rows < 2) {
    ++rows;
    cdsMain->next();
  }
  // The count moved the cursor; B_OKClick must find the data set on the one row found.
  cdsMain->first();
  if (rows >= 2) platform::abortSilently();
  B_OKClick(B_OK);
}

// The flag is up just for the search, so narrowing the list to one row by a check box does not
// close the dialog.
void TF_PesquisaGlobal7Report::chkAtivosClick(QObject*) {
  vAtualizandoCheck = true;
  B_LocalizaClick(B_Localiza);
  vAtualizandoCheck = false;
}

void TF_PesquisaGlobal7Report::chkInativosClick(QObject*) {
  vAtualizandoCheck = true;
  B_LocalizaClick(B_Localiza);
  vAtualizandoCheck = false;
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick(QObject*) {
  if (cdsMain->isEmpty()) return;
  if (parametrosPesquisa.utilizaMultiplasSelecao) {
    // Found before the edit: a statement without SEL leaves the row as it was.
    data::Field& sel = cdsMain->fieldByName("SEL");
    // The row is ticked because Open collects by SEL when there are several rows; rows ticked
    // earlier are returned along with it.
    cdsMain->edit();
    sel.setValue(1);
    cdsMain->post();
  }
  B_OKClick(B_OK);
}

// Gives each row's SEL the value that tick returns for its present one, then goes back to the row
// that was current. An empty data set is left alone.
void TF_PesquisaGlobal7Report::setTicks(const std::function<Value(const Value&)>& tick) {
  if (cdsMain->isEmpty()) return;
  const data::Bookmark mark = cdsMain->getBookmark();
  // Looked up before the controls are disabled and before a row is edited, so a statement without
  // SEL fails with no tick changed.
  const data::Field& sel = cdsMain->fieldByName("SEL");
  cdsMain->disableControls();
  // Undoes the set-up even when an edit or post throws. A failing return to the bookmark is
  // swallowed, since an exception leaving a destructor would end the program.
  struct Restore {
    data::ClientDataSet* cds;
    data::Bookmark mark;
    ~Restore() {
      cds->enableControls();
      try {
        cds->gotoBookmark(mark);
      } catch (...) {
      }
      cds->freeBookmark(mark);
    }
  } restore{cdsMain, mark};
  for (cdsMain->first(); !cdsMain->eof(); cdsMain->next()) {
    cdsMain->edit();
    cdsMain->setFieldValue(sel.index(), tick(sel.value()));
    cdsMain->post();
  }
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick(QObject*) {
  setTicks([](const Value&) { return Value(1); });
}

void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick(QObject*) {
  setTicks([](const Value&) { return Value(0); });
}

void TF_PesquisaGlobal7Report::b_InverterSelecaoClick(QObject*) {
  // Any nonzero value counts as ticked and becomes 0; zero becomes 1.
  setTicks([](const Value& v) { return Value(v.toInt() != 0 ? 0 : 1); });
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1CustomDrawCell(const QModelIndex& index, bool selected,
                                                                 CellLook& look) const {
  if (selected) {
    look.text = Qt::white;
    look.fill = kSelectedFill;
  } else {
    bool inactive = false;
    // The colour comes from the flag field of the cell's own row, whichever column is being drawn,
    // so the whole row reads alike. Any text but "1", an empty one included, makes it inactive.
    const int flag = columnField_[kFlagColumn];
    if (activeFilterShown() && flag >= 0 && flag < DataSource1->columnCount())
      inactive = DataSource1->data(DataSource1->index(index.row(), flag)).toString() != "1";
    else if (activeFilterShown())
      inactive = true;  // no flag column: no row reads "1"
    look.text = inactive ? QColor(255, 0, 0) : QColor(Qt::black);
    look.fill = Qt::white;
  }
}
