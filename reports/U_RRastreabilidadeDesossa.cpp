/*
 * Collects the filters of the deboning traceability report, runs it to the screen or the printer,
 * and offers a check of its rows from the preview's menu. The constructor builds the controls;
 * showing the window opens the line list and resets the optional filters, and closing it closes
 * the data sets. One handler serves both buttons: it stores and binds the filters, opens the rows
 * and keeps them open while the report runs. The check reuses the stored filters instead of
 * reading the fields again. Local guard objects release rows and restore the current preview on
 * every way out, so their order of declaration matters.
 */
#include "reports/U_RRastreabilidadeDesossa.h"

#include <QCloseEvent>
#include <QLayout>
#include <QShowEvent>
#include <algorithm>
#include <memory>

#include "data_access/Field.h"
#include "forms/PopupMenu.h"
#include "forms/SpeedButton.h"
#include "forms/ToolBarStrip.h"
#include "forms/U_Preview7.h"
#include "forms/WindowLook.h"
#include "platform_ui/BusyCursor.h"
#include "platform/Errors.h"
#include "platform_ui/UiServices.h"
#include "reports/EscritorPlanilha.h"
#include "reports/U_RRastreabilidadeDesossaSQL.h"
#include "reports/U_RRastreabilidadePlanilhas.h"
#include "session/U_Global_Library.h"

TF_RRastreabilidadeDesossa* F_RRastreabilidadeDesossa = nullptr;

namespace {

// A label that sizes itself to its caption, as the layout's labels do: a
// right-aligned one keeps its right edge, a left-aligned one its left edge.
QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, QRect caixa, Qt::Alignment alinhamento) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(QString::fromLatin1(nome));
  l->setAlignment(alinhamento | Qt::AlignTop);
  const int largura = l->sizeHint().width();
  // QRect::right() is the last pixel inside the box, hence the + 1. For a box at 48 with width 90
  // it is 137; a caption 100 wide then starts at 38 and still ends at 137.
  if (alinhamento & Qt::AlignRight) caixa.setLeft(caixa.right() + 1 - largura);
  else caixa.setWidth(largura);
  l->setGeometry(caixa);
  return l;
}

TNumEdit* numero(QWidget* pai, const char* nome, QRect caixa) {
  auto* e = new TNumEdit(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->setGeometry(caixa);
  e->SetAlignment(taRightJustify);
  e->SetDecimals(0);
  e->SetShowSeparator(false);
  e->clear();  // empty, as the layout leaves it
  return e;
}

controls::DateEdit* dataEdit(QWidget* pai, const char* nome, int esquerda, int topo) {
  auto* e = new controls::DateEdit(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->setGeometry(esquerda, topo, 140, 21);
  return e;
}

// A check box whose caption is never cut: wider than the layout says when
// the window font needs it.
QCheckBox* marca(QWidget* pai, const char* nome, const QString& texto, int topo) {
  auto* c = new QCheckBox(texto, pai);
  c->setObjectName(QString::fromLatin1(nome));
  c->setGeometry(38, topo, std::max(102, c->sizeHint().width()), 17);
  return c;
}

}  // namespace

// The initialisers after Relatorio read through it, so the class must declare it before those
// members: C++ initialises in the order of declaration, not of this list.
TF_RRastreabilidadeDesossa::TF_RRastreabilidadeDesossa(QWidget* parent)
    : TCF_Print_Form7(parent),
      Relatorio(new TRelatorioRastreabilidadeDesossa(this)),
      Q_Linha(Relatorio->Dados.Q_Linha),
      cds_Linha(Relatorio->Dados.cds_Linha),
      ds_Linha(Relatorio->Dados.ds_Linha),
      Q_Relatorio(Relatorio->Dados.Q_Relatorio),
      cds_Relatorio(Relatorio->Dados.cds_Relatorio),
      Q_Caixas(Relatorio->Dados.Q_Caixas),
      cds_Caixas(Relatorio->Dados.cds_Caixas),
      ppRelatorio(Relatorio->ppRelatorio),
      Conferencia(new TRelatorioConferenciaRastreabilidade(this)) {
  setObjectName(QStringLiteral("F_RRastreabilidadeDesossa"));
  setWindowTitle(QStringLiteral("Rastreabilidade Desossa"));
  setClientSize(560, 255);
  Relatorio->setObjectName(QStringLiteral("Relatorio"));
  Conferencia->setObjectName(QStringLiteral("Conferencia"));

  // The three buttons stand at the very top of the tool bar.
  for (forms::SpeedButton* b : {B_Visualiza, B_Imprime, B_Sair}) ToolBar1->layout()->setAlignment(b, Qt::AlignTop);
  // Both buttons run one handler, which tells them apart by Sender.
  B_Imprime->OnClick = [this](QObject* s) { B_VisualizaClick(s); };

  montaFiltros();
  OnCreate = [this](QObject* s) { FormCreate(s); };
}

TF_RRastreabilidadeDesossa::~TF_RRastreabilidadeDesossa() {
  // Cleared only when it points to this window, so destroying one instance leaves the pointer to
  // another intact.
  if (F_RRastreabilidadeDesossa == this) F_RRastreabilidadeDesossa = nullptr;
}

void TF_RRastreabilidadeDesossa::montaFiltros() {
  const Qt::Alignment direita = Qt::AlignRight;
  Label1 = rotulo(this, "Label1", QString::fromUtf8("Linha de Produção"), {48, 89, 90, 13}, direita);
  Label8 = rotulo(this, "Label8", QString::fromUtf8("Ordem Produção"), {58, 114, 80, 13}, direita);

  b_OrdemProducao = new lookup::TklPesquisa(this);
  b_OrdemProducao->setObjectName(QStringLiteral("b_OrdemProducao"));
  b_OrdemProducao->setGeometry(219, 109, 23, 22);
  b_OrdemProducao->OnParam = [this](QObject* s) { b_OrdemProducaoParam(s); };

  // The lookup's description: room up to the window's edge for the order's
  // description.
  Label9 = rotulo(this, "Label9", QStringLiteral("<Todos>"), {246, 114, 50, 13}, Qt::AlignLeft);
  Label9->setFont(forms::windowFont(11, true));
  QPalette navy = Label9->palette();
  navy.setColor(QPalette::WindowText, forms::clNavy());
  Label9->setPalette(navy);
  Label9->setGeometry(246, 114, 560 - 246 - 8, 13);
  Label7 = rotulo(this, "Label7", QString::fromUtf8("à"), {286, 140, 6, 13}, direita);

  DBLookupComboBoxLinha = new controls::DBLookupComboBox(this);
  DBLookupComboBoxLinha->setObjectName(QStringLiteral("DBLookupComboBoxLinha"));
  DBLookupComboBoxLinha->setGeometry(144, 84, 353, 21);
  DBLookupComboBoxLinha->SetKeyField(QStringLiteral("ID_LINHA_PRODUCAO"));
  DBLookupComboBoxLinha->SetListField(QStringLiteral("DESCRICAO"));
  DBLookupComboBoxLinha->SetListSource(&ds_Linha);

  edtProducao = numero(this, "edtProducao", {144, 110, 70, 21});
  edtNumeroCaixa = numero(this, "edtNumeroCaixa", {144, 188, 140, 21});
  edtDataProdInicial = dataEdit(this, "edtDataProdInicial", 144, 136);
  edtDataProdFinal = dataEdit(this, "edtDataProdFinal", 297, 136);
  edtDataAbate = dataEdit(this, "edtDataAbate", 144, 162);
  ckDataProducao = marca(this, "ckDataProducao", QString::fromUtf8("   Data Produção"), 138);
  ckDataAbate = marca(this, "ckDataAbate", QString::fromUtf8("    Data do Abate"), 164);
  ckNumeroCaixa = marca(this, "ckNumeroCaixa", QString::fromUtf8("Número da Caixa"), 190);
  // A check box's click runs also when the program changes its state.
  connect(ckDataProducao, &QCheckBox::toggled, this, [this] { ckDataProducaoClick(ckDataProducao); });
  connect(ckDataAbate, &QCheckBox::toggled, this, [this] { ckDataAbateClick(ckDataAbate); });
  connect(ckNumeroCaixa, &QCheckBox::toggled, this, [this] { ckNumeroCaixaClick(ckNumeroCaixa); });

  // The window's own exit handler first: the lookup button keeps it when it
  // takes the field over.
  edtProducao->OnExit = [this](QObject* s) { edtProducaoExit(s); };
  lookup::TQuorvine& o = b_OrdemProducao->QuorvineOptions();
  o.SetPacketRecords(-1);
  // Without a session the lookup is set up with a null connection, so the window can still be
  // built.
  o.SetConnection(Global_Library ? &Global_Library->DBXConnection : nullptr);
  o.SetMsgNotFound(QString::fromUtf8("Ordem Produção não encontrada!"));
  o.SetSQL(reports::SqlOrdemProducaoLookup());
  o.SetReturn(edtProducao);
  o.SetResult(1);
  o.SetResultDesc(2);
  o.SetDescription(Label9);
  o.SetDefault(2);
  o.SetOperator(lookup::TOperador::Iniciado);
  o.SetActive(false);

  // Tab order: line, order, period, slaughter date, box, then the tool bar.
  QWidget* ordem[] = {DBLookupComboBoxLinha, edtProducao,  ckDataProducao, edtDataProdInicial, edtDataProdFinal,
                      ckDataAbate,           edtDataAbate, ckNumeroCaixa,  edtNumeroCaixa,     Panel_ToolBar};
  // setTabOrder links one pair at a time, the second after the first, so the pairs must be set
  // from front to back. The bound i + 1 stops at the last pair: ten widgets make nine links.
  for (std::size_t i = 0; i + 1 < std::size(ordem); ++i) setTabOrder(ordem[i], ordem[i + 1]);
}

void TF_RRastreabilidadeDesossa::FormCreate(QObject* Sender) {
  cds_Relatorio.close();
  TCF_Print_Form7::FormCreate(Sender);
}

void TF_RRastreabilidadeDesossa::showEvent(QShowEvent* event) {
  TCF_Print_Form7::showEvent(event);
  // A spontaneous show event comes from the window system, for instance when a minimised window is
  // restored. Running FormShow then would wipe the filters the user has typed.
  if (!event->spontaneous()) platform::runGuarded([this] { FormShow(this); });
}

// FormClose receives the action by reference and could keep the window open by setting caNone;
// otherwise the base class finishes the close.
void TF_RRastreabilidadeDesossa::closeEvent(QCloseEvent* event) {
  TCloseAction action = TCloseAction::caHide;
  platform::runGuarded([&] { FormClose(this, action); });
  if (action == TCloseAction::caNone) event->ignore();
  else TCF_Print_Form7::closeEvent(event);
}

void TF_RRastreabilidadeDesossa::FormShow(QObject*) {
  cds_Linha.open();
  // The first line is chosen (none when there are no lines).
  DBLookupComboBoxLinha->SetKeyValue(cds_Linha.fieldByName(QStringLiteral("Id_Linha_Producao")).asFloat());
  ckDataProducao->setChecked(false);
  ckDataAbate->setChecked(false);
  ckNumeroCaixa->setChecked(false);
  // toggled is emitted only on a change, so a box that was already off would not run its handler.
  // The direct calls make sure the fields are cleared and disabled on the first show as well.
  ckDataProducaoClick(ckDataProducao);
  ckDataAbateClick(ckDataAbate);
  ckNumeroCaixaClick(ckNumeroCaixa);
}

// Switching the filter off also empties both dates, so a period typed earlier does not come back
// when the box is ticked again.
void TF_RRastreabilidadeDesossa::ckDataProducaoClick(QObject*) {
  const bool on = ckDataProducao->isChecked();
  if (!on) {
    edtDataProdInicial->clearDate();
    edtDataProdFinal->clearDate();
  }
  edtDataProdInicial->setEnabled(on);
  edtDataProdFinal->setEnabled(on);
}

void TF_RRastreabilidadeDesossa::ckDataAbateClick(QObject*) {
  const bool on = ckDataAbate->isChecked();
  if (!on) edtDataAbate->clearDate();
  edtDataAbate->setEnabled(on);
}

void TF_RRastreabilidadeDesossa::ckNumeroCaixaClick(QObject*) {
  const bool on = ckNumeroCaixa->isChecked();
  if (!on) edtNumeroCaixa->clear();  // reads 0
  edtNumeroCaixa->setEnabled(on);
}

// Reads the company from the current row of cds_Linha, so that data set must be open; FormShow
// opens it and FormClose closes it.
void TF_RRastreabilidadeDesossa::b_OrdemProducaoParam(QObject*) {
  // The orders of the chosen line's company, whatever the connection's.
  b_OrdemProducao->QuorvineOptions().Params().at(0).setAsFloat(
      cds_Linha.fieldByName(QStringLiteral("codigo_empresa")).asFloat());
}

// A blank field becomes 0, the value that stands for all orders.
void TF_RRastreabilidadeDesossa::edtProducaoExit(QObject*) {
  if (edtProducao->text().trimmed().isEmpty()) edtProducao->setText(QStringLiteral("0"));
}

// Copies the fields as they stand, without checking them; refusing a bad combination is left to
// AplicaFiltros.
TFiltrosRastreabilidade TF_RRastreabilidadeDesossa::filtros() const {
  TFiltrosRastreabilidade f;
  f.Linha = DBLookupComboBoxLinha->KeyValue().toFloat();
  f.Ordem = edtProducao->Value();
  f.ckDataProducao = ckDataProducao->isChecked();
  f.DataProdInicial = edtDataProdInicial->date();
  f.DataProdFinal = edtDataProdFinal->date();
  f.ckDataAbate = ckDataAbate->isChecked();
  f.DataAbate = edtDataAbate->date();
  f.ckNumeroCaixa = ckNumeroCaixa->isChecked();
  f.NumeroCaixa = edtNumeroCaixa->Value();
  return f;
}

// Sender decides the output. Any other sender would load the rows and release them without showing
// or printing anything.
void TF_RRastreabilidadeDesossa::B_VisualizaClick(QObject* Sender) {
  TCF_Print_Form7::B_VisualizaClick(Sender);
  cds_Relatorio.close();
  // Each run starts as the default report; the preview may regroup it.
  Relatorio->setAgrupaPorProduto(false);
  try {
    // Kept in a member because the check, opened later from the preview's menu, must cover the
    // same filters as the report on screen.
    filtrosNaTela_ = filtros();
    AplicaFiltros(Q_Relatorio, filtrosNaTela_);
  } catch (const EFiltroRecusado& recusa) {
    platform::ui().showMessage(platform::MessageKind::Warning, recusa.message(), QStringLiteral("Aviso"));
    // The code below relies on this call not returning; otherwise the report would run with
    // filters that were just refused.
    platform::abortSilently();
  }
  // The rows are released however the run ends (a printer that cannot take
  // the report included).
  struct Fecha {
    data::ClientDataSet& cds;
    ~Fecha() { cds.close(); }
  } fecha{cds_Relatorio};
  {
    // The inner block ends the busy cursor as soon as the rows are loaded, before the preview
    // opens or printing starts.
    platform::BusyCursor ampulheta;
    cds_Relatorio.open();
  }
  if (Sender == static_cast<QObject*>(B_Visualiza)) {
    ppRelatorio.setDeviceType(QStringLiteral("Screen"));
    std::unique_ptr<TCF_Preview7> preview(new TCF_Preview7(this));
    CF_Preview7 = preview.get();
    // Declared after the preview, so it is destroyed first: the global pointer is cleared before
    // the window it points to is deleted.
    struct Esquece {
      ~Esquece() { CF_Preview7 = nullptr; }
    } esquece;
    // The writer works on cds_Relatorio, which stays open for it: fecha was declared before the
    // preview and so closes the rows only after the preview is gone.
    preview->setRowsWriter(reports::EscritorPlanilha(cds_Relatorio, reports::ColunasPlanilhaDesossa()));
    preview->setProductGrouping([this](bool porProduto) { Relatorio->setAgrupaPorProduto(porProduto); },
                                Relatorio->agrupaPorProduto());
    forms::addMenuEntry(*preview->PopupMenu1, QStringLiteral("Conferenciaderastreabilidade1"),
                        QString::fromUtf8("Conferência de rastreabilidade..."), QKeySequence(),
                        [this](QObject* s) { Conferenciaderastreabilidade1Click(s); }, preview->N1);
    preview->Execute(ppRelatorio);
  }
  if (Sender == static_cast<QObject*>(B_Imprime)) {
    ppRelatorio.setDeviceType(QStringLiteral("Printer"));
    ppRelatorio.print();
  }
}

void TF_RRastreabilidadeDesossa::Conferenciaderastreabilidade1Click(QObject*) {
  {
    platform::BusyCursor ampulheta;
    Conferencia->Carrega(filtrosNaTela_);
  }
  // Declared before the preview, so the check's rows outlast the window whose writer reads them.
  struct Libera {
    TRelatorioConferenciaRastreabilidade& c;
    ~Libera() { c.Fecha(); }
  } libera{*Conferencia};
  // Over the report's preview, which is the current one again afterwards.
  TCF_Preview7* const doRelatorio = CF_Preview7;
  // The report's preview becomes the parent when there is one; otherwise this window does.
  std::unique_ptr<TCF_Preview7> preview(new TCF_Preview7(doRelatorio ? static_cast<QWidget*>(doRelatorio) : this));
  CF_Preview7 = preview.get();
  // Puts back the preview that was current, or null, before the check's own window is deleted.
  struct Volta {
    TCF_Preview7* anterior;
    ~Volta() { CF_Preview7 = anterior; }
  } volta{doRelatorio};
  // Carrega left cds_Pesagens filtered, so a spreadsheet saved here holds only the listed
  // weighings, while the pages come from the report's own lines and cover the full tally.
  preview->setRowsWriter(reports::EscritorPlanilha(Conferencia->cds_Pesagens, reports::ColunasPlanilhaConferencia()));
  Conferencia->ppConferencia.setDeviceType(QStringLiteral("Screen"));
  preview->Execute(Conferencia->ppConferencia);
}

void TF_RRastreabilidadeDesossa::ppRelatorioBeforePrint(QObject*) { Relatorio->ppRelatorioBeforePrint(); }

void TF_RRastreabilidadeDesossa::ppGroupFooterBand1BeforePrint(QObject*) {
  Relatorio->ppGroupFooterBand1BeforePrint();
}

// The action is left alone, so the caHide set by closeEvent stands and the window closes. The line
// list is opened again at the next show.
void TF_RRastreabilidadeDesossa::FormClose(QObject*, TCloseAction&) {
  cds_Linha.close();
  cds_Caixas.close();
  cds_Relatorio.close();
}
