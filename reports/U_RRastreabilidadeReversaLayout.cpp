#include "reports/U_RRastreabilidadeReversaLayout.h"

#include "report_engine/Pipeline.h"
#include "report_engine/Report.h"

namespace reports {

using namespace report;

namespace {

FontSpec arial(double sizePt, bool bold) {
  FontSpec f;
  f.family = QStringLiteral("Arial");
  f.sizePt = sizePt;
  f.bold = bold;
  return f;
}

const QString kPeso = QStringLiteral("#,0.00;-#,0.00");
const QString kContagem = QStringLiteral("#,0");

// The columns of a box line: caption, field, left, width, alignment.
struct Coluna {
  const char* titulo;
  const char* campo;
  double esquerda, largura;
  Alignment alinhamento;
};
const Coluna kColunas[] = {
    {"Caixa", "NUMERO_CAIXA", 0.8, 20, Alignment::Right},
    {"Câmara", "DESCRICAO_CAMARA", 24, 36, Alignment::Left},
    {"Endereço", "DESCRICAO_END_ALMOXARIFADO", 62, 36, Alignment::Left},
    {"Pallet", "ID_PALLET", 100, 14, Alignment::Right},
    {"Produto", "CODIGO_PRODUTO", 116, 14, Alignment::Right},
    {"Descrição", "DESCRICAO_PRODUTO", 132, 48, Alignment::Left},
    {"Pesagens", "PESAGENS", 182, 16, Alignment::Right},
    {"Peso", "PESO", 200, 20, Alignment::Right},
    {"Animais (SISBOV)", "ANIMAIS", 226, 58, Alignment::Left},
};

void cabecalho(Report& r) {
  const FontSpec b9 = arial(9, true), b14 = arial(14, true);
  Band& h = r.addBand(BandKind::PageHeader, "ppHeaderBand1", 8.5 + 4.5 * kLinhasDeFiltro + 2);
  h.addLabel("ppLabelTitulo", "Rastreabilidade Reversa", {180, 1.058, 103.6, 6.085}, b14, Alignment::Right);
  h.addLine("ppLine1", {0, 7.7, 283.634, 1.058});
  for (int i = 0; i < kLinhasDeFiltro; ++i)
    h.addLabel(QStringLiteral("ppLabelFiltro%1").arg(i + 1), QString(), {4.763, 8.9 + 4.5 * i, 270, 4.0}, b9);
  h.addLine("ppLine2", {0, 8.5 + 4.5 * kLinhasDeFiltro + 0.5, 284.692, 1.058});
}

Group& grupoDaOrdem(Report& r) {
  const FontSpec b9 = arial(9, true), b8 = arial(8, true);
  Group& g = r.addGroup("ppGroupOrdem", "ORDEM_PRODUCAO");
  g.setKeepTogether(false);
  g.setReprintHeader(true);
  g.setNewPage(false);
  g.setOutline(true);
  Band& gh = g.header();
  gh.setName("ppGroupHeaderOrdem");
  gh.setHeightMm(12);
  RectShape& faixa = gh.addShape("ppShapeOrdem", {0, 0.5, 284.163, 6.879});
  faixa.setFilled(true);
  faixa.setFillColor(qRgb(215, 215, 215));
  faixa.setOutlineColor(qRgb(0, 0, 0));
  gh.addLabel("ppLabelOrdem", "Ordem Produção:", {1.5, 1.8, 28, 4}, b9, Alignment::Right);
  gh.addDataText("ppDBTextOrdem", "ORDEM_PRODUCAO", {31, 1.8, 30, 4.233}, b9);
  gh.addLabel("ppLabelLinha", "Linha Produção:", {64, 1.8, 27, 4}, b9, Alignment::Right);
  gh.addDataText("ppDBTextLinha", "DESCRICAO_LINHA", {93, 1.8, 120, 4.233}, b9);
  for (const Coluna& c : kColunas)
    gh.addLabel(QStringLiteral("ppLabel_%1").arg(QLatin1String(c.campo)), QString::fromUtf8(c.titulo),
                {c.esquerda, 8.2, c.largura, 3.44}, b8, c.alinhamento);
  Band& gf = g.footer();
  gf.setName("ppGroupFooterOrdem");
  gf.setHeightMm(7);
  gf.addLine("ppLineTotalOrdem", {150, 0.5, 72, 1.058});
  gf.addLabel("ppLabelTotalOrdem", "Total Ordem:", {150, 1.8, 30, 3.7}, b9, Alignment::Right);
  SumField& pesagens = gf.addSum("ppDBCalcPesagensOrdem", "PESAGENS", {182, 1.8, 16, 3.7}, b9, Alignment::Right);
  pesagens.setDisplayFormat(kContagem);
  pesagens.setResetGroup(&g);
  SumField& peso = gf.addSum("ppDBCalcPesoOrdem", "PESO", {200, 1.8, 20, 3.7}, b9, Alignment::Right);
  peso.setDisplayFormat(kPeso);
  peso.setResetGroup(&g);
  gf.addLabel("ppLabelKgOrdem", "Kg", {220.5, 1.8, 4, 3.7}, b9);
  return g;
}

void detalhe(Report& r) {
  const FontSpec r8 = arial(8, false);
  Band& d = r.addBand(BandKind::Detail, "ppDetailBand1", 4.763);
  for (const Coluna& c : kColunas) {
    DataText& t = d.addDataText(QStringLiteral("ppDBText_%1").arg(QLatin1String(c.campo)), QLatin1String(c.campo),
                                {c.esquerda, 0.265, c.largura, 3.175}, r8, c.alinhamento);
    if (QLatin1String(c.campo) == QLatin1String("PESO")) t.setDisplayFormat(kPeso);
    if (QLatin1String(c.campo) == QLatin1String("PESAGENS")) t.setDisplayFormat(kContagem);
  }
  d.addLabel("ppLabelKg", "Kg", {220.5, 0.265, 4, 3.175}, r8);
}

void resumo(Report& r) {
  const FontSpec b9 = arial(9, true);
  Band& s = r.addBand(BandKind::Summary, "ppSummaryBand1", 12);
  s.addLine("ppLineTotalGeral", {150, 0.5, 72, 1.058});
  s.addLabel("ppLabelTotalGeral", "Total Geral:", {150, 1.8, 30, 3.7}, b9, Alignment::Right);
  s.addSum("ppDBCalcPesagensGeral", "PESAGENS", {182, 1.8, 16, 3.7}, b9, Alignment::Right).setDisplayFormat(kContagem);
  s.addSum("ppDBCalcPesoGeral", "PESO", {200, 1.8, 20, 3.7}, b9, Alignment::Right).setDisplayFormat(kPeso);
  s.addLabel("ppLabelKgGeral", "Kg", {220.5, 1.8, 4, 3.7}, b9);
}

void rodape(Report& r) {
  const FontSpec r8 = arial(8, false);
  Band& f = r.addBand(BandKind::PageFooter, "ppFooterBand1", 3.704);
  f.addLine("ppLine7", {0, 0, 284.3, 1.058});
  f.addLabel("ppLabel4", "Kalmo - Sistemas Corporativos", {1.852, 0.445, 39.201, 3.26}, r8);
  f.addLabel("ppLabel19", "Usuário:", {56.356, 0.445, 10.541, 3.26}, r8, Alignment::Right);
  f.addDataText("ppDBText22", "USUARIO", {67.733, 0.529, 46.038, 3.175}, r8);
  f.addLabel("ppLabel20", "Emissão", {224.896, 0, 10.848, 3.704}, r8);
  f.addSystemValue("ppSystemVariable3", SystemValueKind::PrintDateTime, {237.332, 0, 29.369, 3.704}, r8);
  f.addLabel("ppLabel21", "Pagina", {270.669, 0, 8.731, 3.704}, r8);
  f.addSystemValue("ppSystemVariable4", SystemValueKind::PageNumber, {280.459, 0, 1.852, 3.704}, r8, Alignment::Right)
      .setAutoSize(true);
}

// Landscape A4, the print dialog's file choices, the header with the filters.
void comum(Report& r, Pipeline& pipeline) {
  r.setDocumentName(QStringLiteral("Rastreabilidade Reversa"));
  PageSetup& ps = r.pageSetup();
  ps.paperWidthMm = 210;
  ps.paperHeightMm = 297;
  ps.orientation = Orientation::Landscape;
  ps.printerName = QStringLiteral("Default");
  ps.marginTopMm = ps.marginBottomMm = ps.marginLeftMm = ps.marginRightMm = 6.35;
  r.setPipeline(&pipeline);
  r.setShowPrintDialog(true);
  r.setAllowPrintToFile(true);
  r.setAllowPrintToArchive(true);
  r.setPdfFileName(documentsFilePath(QStringLiteral("RastreabilidadeReversa.pdf")));
  r.setArchiveFileName(documentsFilePath(QStringLiteral("RastreabilidadeReversa.raf")));
  cabecalho(r);
}

}  // namespace

void DefineRelatorioReversa(Report& r, Pipeline& pipeline) {
  pipeline.setName(QStringLiteral("ppBDEPipelineReversa"));
  r.setName(QStringLiteral("ppRelatorioReversa"));
  comum(r, pipeline);
  grupoDaOrdem(r);
  detalhe(r);
  resumo(r);
  rodape(r);
}

void DefineRelatorioReversaVazio(Report& r, Pipeline& linhaUnica) {
  r.setName(QStringLiteral("ppRelatorioReversaVazio"));
  comum(r, linhaUnica);
  Band& d = r.addBand(BandKind::Detail, "ppDetailBandVazio", 8);
  d.addLabel("ppLabelNada", "Nenhuma caixa encontrada para os filtros informados.", {4.763, 2, 200, 4}, arial(9, true));
}

}  // namespace reports
