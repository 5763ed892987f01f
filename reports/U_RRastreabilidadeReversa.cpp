/*
 * Runs the recall window: it gathers the filters, loads the matching rows and shows or prints
 * them. Showing the window resets the date filters, and the two check boxes then decide whether
 * their date fields can be filled in. Both toolbar actions go through B_VisualizaClick, which
 * passes the result of Filtros to Carrega and picks preview or printer by the button that sent the
 * click. The rows in cds_Reversa are shared by the report and the spreadsheet writer, so they stay
 * open until the chosen output is done.
 */
#include "reports/U_RRastreabilidadeReversa.h"

#include <QCloseEvent>
#include <QLayout>
#include <QShowEvent>
#include <memory>

#include "forms/SpeedButton.h"
#include "forms/ToolBarStrip.h"
#include "forms/U_Preview7.h"
#include "forms/WindowLook.h"
#include "platform_ui/BusyCursor.h"
#include "platform/Errors.h"
#include "platform_ui/UiServices.h"
#include "reports/EscritorPlanilha.h"
#include "reports/U_RRastreabilidadePlanilhas.h"
#include "session/U_Global_Library.h"

// The destructor resets this when it points at the window being destroyed, so later readers find
// null instead of a dangling pointer.
TF_RRastreabilidadeReversa* F_RRastreabilidadeReversa = nullptr;

namespace {

// Right alignment makes the captions end at one edge: a box at 38 with width 100 ends at 138, 6
// pixels before the fields at 144.
QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, QRect caixa) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(QString::fromLatin1(nome));
  l->setAlignment(Qt::AlignRight | Qt::AlignTop);
  l->setGeometry(caixa);
  return l;
}

// The field is left blank, not 0, because Filtros takes a blank text as "no value given".
TNumEdit* numero(QWidget* pai, const char* nome, QRect caixa) {
  auto* e = new TNumEdit(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->setGeometry(caixa);
  e->SetAlignment(taRightJustify);
  e->SetDecimals(0);
  e->SetShowSeparator(false);
  e->clear();
  return e;
}

// The fixed width of 140 sets the spacing of the period row: the first date runs from 144 to 284,
// leaving 13 pixels for the "à" before the second at 297.
controls::DateEdit* dataEdit(QWidget* pai, const char* nome, int esquerda, int topo) {
  auto* e = new controls::DateEdit(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->setGeometry(esquerda, topo, 140, 21);
  return e;
}

// The navy description beside a lookup button, up to the window's edge.
QLabel* descricao(QWidget* pai, const char* nome, int topo) {
  auto* l = new QLabel(QStringLiteral("<Todos>"), pai);
  l->setObjectName(QString::fromLatin1(nome));
  l->setFont(forms::windowFont(11, true));
  QPalette navy = l->palette();
  navy.setColor(QPalette::WindowText, forms::clNavy());
  l->setPalette(navy);
  // 560 is the client width set in the constructor, so the label is 306 wide and stops 8 pixels
  // short of the edge. Change both together.
  l->setGeometry(246, topo, 560 - 246 - 8, 13);
  return l;
}

// A lookup button over a number edit: the first column goes into the edit,
// the second into the description label. The statement's row 0 "<Todos>"
// stands for no filter, so a field left at 0 is found.
lookup::TklPesquisa* pesquisa(QWidget* pai, const char* nome, int topo, TNumEdit* retorno, QLabel* rotuloDescricao,
                              const QStringList& sql, const char* naoEncontrado) {
  auto* b = new lookup::TklPesquisa(pai);
  b->setObjectName(QString::fromLatin1(nome));
  b->setGeometry(219, topo, 23, 22);
  lookup::TQuorvine& o = b->QuorvineOptions();
  o.SetPacketRecords(-1);
  // Without a Global_Library the lookup gets a null connection, so the window can still be built.
  o.SetConnection(Global_Library ? &Global_Library->DBXConnection : nullptr);
  o.SetMsgNotFound(QString::fromUtf8(naoEncontrado));
  o.SetSQL(sql);
  o.SetReturn(retorno);
  o.SetResult(1);
  o.SetResultDesc(2);
  o.SetDescription(rotuloDescricao);
  o.SetDefault(2);
  o.SetOperator(lookup::TOperador::Iniciado);
  o.SetActive(false);
  return b;
}

}  // namespace

TF_RRastreabilidadeReversa::TF_RRastreabilidadeReversa(QWidget* parent)
    : TCF_Print_Form7(parent), Relatorio(new TRelatorioRastreabilidadeReversa(this)) {
  setObjectName(QStringLiteral("F_RRastreabilidadeReversa"));
  setWindowTitle(QStringLiteral("Rastreabilidade Reversa"));
  setClientSize(560, 255);
  Relatorio->setObjectName(QStringLiteral("Relatorio"));
  for (forms::SpeedButton* b : {B_Visualiza, B_Imprime, B_Sair}) ToolBar1->layout()->setAlignment(b, Qt::AlignTop);
  // The button is passed on as Sender, which is how B_VisualizaClick knows to print rather than
  // preview.
  B_Imprime->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
  montaFiltros();
}

TF_RRastreabilidadeReversa::~TF_RRastreabilidadeReversa() {
  // The comparison matters when a second instance is destroyed: the pointer to the other window
  // must survive.
  if (F_RRastreabilidadeReversa == this) F_RRastreabilidadeReversa = nullptr;
}

void TF_RRastreabilidadeReversa::montaFiltros() {
  rotulo(this, "Label1", QStringLiteral("SISBOV"), {38, 88, 100, 13});
  edtSisbov = new QLineEdit(this);
  edtSisbov->setObjectName(QStringLiteral("edtSisbov"));
  edtSisbov->setGeometry(144, 84, 200, 21);
  edtSisbov->setMaxLength(40);

  ckDataAbate = new QCheckBox(QString::fromUtf8("    Data do Abate"), this);
  ckDataAbate->setObjectName(QStringLiteral("ckDataAbate"));
  ckDataAbate->setGeometry(30, 112, 110, 17);
  edtDataAbate = dataEdit(this, "edtDataAbate", 144, 110);
  rotulo(this, "Label2", QString::fromUtf8("Sequência"), {290, 114, 60, 13});
  edtSequencia = numero(this, "edtSequencia", {356, 110, 70, 21});

  rotulo(this, "Label3", QStringLiteral("Produtor"), {38, 140, 100, 13});
  edtProdutor = numero(this, "edtProdutor", {144, 136, 70, 21});
  lblProdutor = descricao(this, "lblProdutor", 140);
  b_Produtor = pesquisa(this, "b_Produtor", 135, edtProdutor, lblProdutor,
                        {"select e.id_entidade \"Produtor\",", "       e.nome \"Nome\"", "  from kalmo_ven.entidade e",
                         "union all", "select 0 \"Produtor\",", "       '<Todos>' \"Nome\"", "  from dual"},
                        "Produtor não encontrado!");

  rotulo(this, "Label4", QStringLiteral("Propriedade"), {38, 166, 100, 13});
  edtPropriedade = numero(this, "edtPropriedade", {144, 162, 70, 21});
  lblPropriedade = descricao(this, "lblPropriedade", 166);
  b_Propriedade = pesquisa(this, "b_Propriedade", 161, edtPropriedade, lblPropriedade,
                           {"select pr.id_propriedade_rural \"Propriedade\",", "       pr.descricao \"Descrição\"",
                            "  from kalmo_pec.propriedade_rural pr", "union all", "select 0 \"Propriedade\",",
                            "       '<Todos>' \"Descrição\"", "  from dual"},
                           "Propriedade não encontrada!");

  ckPeriodo = new QCheckBox(QString::fromUtf8("   Período de Abate"), this);
  ckPeriodo->setObjectName(QStringLiteral("ckPeriodo"));
  ckPeriodo->setGeometry(22, 190, 118, 17);
  edtAbateInicial = dataEdit(this, "edtAbateInicial", 144, 188);
  rotulo(this, "Label5", QString::fromUtf8("à"), {286, 192, 6, 13});
  edtAbateFinal = dataEdit(this, "edtAbateFinal", 297, 188);

  // The toggled signal also fires when code changes the box, not only on a user's click, so the
  // fields follow setChecked too. The connections come after the fields exist, since the handlers
  // use them.
  connect(ckDataAbate, &QCheckBox::toggled, this, [this] { ckDataAbateClick(ckDataAbate); });
  connect(ckPeriodo, &QCheckBox::toggled, this, [this] { ckPeriodoClick(ckPeriodo); });

  QWidget* ordem[] = {edtSisbov,      ckDataAbate, edtDataAbate,    edtSequencia,  edtProdutor,
                      edtPropriedade, ckPeriodo,   edtAbateInicial, edtAbateFinal, Panel_ToolBar};
  // Each step links a neighbouring pair, so the ten widgets give nine links and the loop must stop
  // before the last one. The lookup buttons are not in this chain.
  for (std::size_t i = 0; i + 1 < std::size(ordem); ++i) setTabOrder(ordem[i], ordem[i + 1]);
}

void TF_RRastreabilidadeReversa::showEvent(QShowEvent* event) {
  TCF_Print_Form7::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. Skipping them keeps the filters the user has already entered.
  if (!event->spontaneous()) platform::runGuarded([this] { FormShow(this); });
}

void TF_RRastreabilidadeReversa::closeEvent(QCloseEvent* event) {
  platform::runGuarded([&] { FormClose(this); });
  TCF_Print_Form7::closeEvent(event);
}

void TF_RRastreabilidadeReversa::FormShow(QObject*) {
  ckDataAbate->setChecked(false);
  ckPeriodo->setChecked(false);
  // setChecked emits toggled only when the state changes. On a first show the boxes are already
  // off, so the handlers are called directly to clear and disable the fields. SISBOV, producer and
  // property are not reset here.
  ckDataAbateClick(ckDataAbate);
  ckPeriodoClick(ckPeriodo);
}

void TF_RRastreabilidadeReversa::ckDataAbateClick(QObject*) {
  const bool on = ckDataAbate->isChecked();
  // Clearing comes with unchecking, so a disabled field never keeps an old value out of the user's
  // reach. The sequence follows the slaughter date's box and has none of its own.
  if (!on) {
    edtDataAbate->clearDate();
    edtSequencia->clear();
  }
  edtDataAbate->setEnabled(on);
  edtSequencia->setEnabled(on);
}

void TF_RRastreabilidadeReversa::ckPeriodoClick(QObject*) {
  const bool on = ckPeriodo->isChecked();
  if (!on) {
    edtAbateInicial->clearDate();
    edtAbateFinal->clearDate();
  }
  edtAbateInicial->setEnabled(on);
  edtAbateFinal->setEnabled(on);
}

// Numbers are copied only when their field is not blank; otherwise the member keeps the default of
// TFiltrosReversa. A typed 0 is therefore passed on as a value. Dates are copied whatever the
// boxes say, with ckDataAbate and ckPeriodo travelling beside them.
TFiltrosReversa TF_RRastreabilidadeReversa::Filtros() const {
  TFiltrosReversa f;
  f.Sisbov = edtSisbov->text();
  f.ckDataAbate = ckDataAbate->isChecked();
  f.DataAbate = edtDataAbate->date();
  if (!edtSequencia->text().trimmed().isEmpty()) f.Sequencia = edtSequencia->Value();
  if (!edtProdutor->text().trimmed().isEmpty()) f.Produtor = edtProdutor->Value();
  if (!edtPropriedade->text().trimmed().isEmpty()) f.Propriedade = edtPropriedade->Value();
  f.ckPeriodo = ckPeriodo->isChecked();
  f.AbateInicial = edtAbateInicial->date();
  f.AbateFinal = edtAbateFinal->date();
  return f;
}

void TF_RRastreabilidadeReversa::B_VisualizaClick(QObject* Sender) {
  TCF_Print_Form7::B_VisualizaClick(Sender);
  bool achou = false;
  try {
    // The busy cursor lives only inside the try block, so it is gone before a refusal message or
    // the preview appears.
    platform::BusyCursor ampulheta;
    achou = Relatorio->Carrega(Filtros());
  } catch (const EFiltroRecusado& recusa) {
    platform::ui().showMessage(platform::MessageKind::Warning, recusa.message(), QStringLiteral("Aviso"));
    platform::abortSilently();
  }
  // Closes the rows on every way out from here: nothing found, output finished, or an exception.
  // Being declared before the preview, it is destroyed after it, so the rows outlive the writer
  // that reads them.
  struct Fecha {
    data::ClientDataSet& cds;
    ~Fecha() { cds.close(); }
  } fecha{Relatorio->cds_Reversa};
  if (!achou) {
    platform::ui().showMessage(platform::MessageKind::Information, QString::fromUtf8(kNadaEncontrado),
                               QStringLiteral("Aviso"));
    return;
  }
  report::Report& relatorio = Relatorio->Relatorio();
  if (Sender == static_cast<QObject*>(B_Visualiza)) {
    // One report object serves both buttons, so each branch sets the device type afresh; otherwise
    // a print after a preview would still carry "Screen".
    relatorio.setDeviceType(QStringLiteral("Screen"));
    std::unique_ptr<TCF_Preview7> preview(new TCF_Preview7(this));
    CF_Preview7 = preview.get();
    // Declared after the preview, so it runs first on leaving: CF_Preview7 is null before the
    // window it pointed at is deleted, even if Execute throws.
    struct Esquece {
      ~Esquece() { CF_Preview7 = nullptr; }
    } esquece;
    preview->setRowsWriter(reports::EscritorPlanilha(Relatorio->cds_Reversa, reports::ColunasPlanilhaReversa()));
    preview->Execute(relatorio);
  }
  if (Sender == static_cast<QObject*>(B_Imprime)) {
    relatorio.setDeviceType(QStringLiteral("Printer"));
    relatorio.print();
  }
}

// The guard in B_VisualizaClick exists only once Carrega has returned; this also releases rows
// that a load ended by an exception may have left open.
void TF_RRastreabilidadeReversa::FormClose(QObject*) { Relatorio->cds_Reversa.close(); }
