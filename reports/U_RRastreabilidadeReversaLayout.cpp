/*
 * Builds the two printable forms of the recall trace: the full box list and the one-line page used
 * when nothing was found. Both start from the shared landscape definition. The full form then adds
 * a group per production order, the detail line, the grand totals and the page footer. One column
 * table drives both the captions in the group header and the fields in the detail band, so the two
 * stay aligned. Totals sit outside that table and repeat its positions by hand.
 */
#include "reports/U_RRastreabilidadeReversaLayout.h"

#include "report_engine/Pipeline.h"
#include "report_engine/Report.h"
#include "reports/RelatorioPaisagem.h"

namespace reports {

using namespace report;

namespace {

const QString kPeso = QStringLiteral("#,0.00;-#,0.00");
const QString kContagem = QStringLiteral("#,0");

// The columns of a box line: caption, field, left, width, alignment.
struct Coluna {
  // Captions hold accented letters and are decoded as UTF-8; the field names are plain ASCII and
  // also serve as the suffix of component names.
  const char* titulo;
  const char* campo;
  double esquerda, largura;
  Alignment alinhamento;
};
// Positions are in millimetres. PESO ends at 200 + 20 = 220, which leaves room for the "Kg" label
// at 220.5 before ANIMAIS starts at 226; ANIMAIS ends at 284, just inside the 284.163 wide shape
// of the group header. Moving PESAGENS or PESO means moving the sums in the group footer and the
// summary, and the "Kg" labels, as well.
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

// The group changes when ORDEM_PRODUCAO changes from one row to the next, so it relies on the
// statement's ordering by production order. An order may run over several pages; the reprinted
// header then repeats its name and the column captions.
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
  // The shape ends at 0.5 + 6.879 = 7.379 mm, so the captions at 8.2 fall below it, and they end
  // at 11.64, within the band's 12 mm.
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
  // The reset group restarts the sum with each order; without it the footer would show a running
  // total over the orders so far.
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
    // Formats are chosen by field name, so renaming these fields in the column table without
    // changing the tests here would drop their number format.
    if (QLatin1String(c.campo) == QLatin1String("PESO")) t.setDisplayFormat(kPeso);
    if (QLatin1String(c.campo) == QLatin1String("PESAGENS")) t.setDisplayFormat(kContagem);
  }
  d.addLabel("ppLabelKg", "Kg", {220.5, 0.265, 4, 3.175}, r8);
}

// These sums have no reset group, so they run over the whole report, in the same columns as the
// order totals.
void resumo(Report& r) {
  const FontSpec b9 = arial(9, true);
  Band& s = r.addBand(BandKind::Summary, "ppSummaryBand1", 12);
  s.addLine("ppLineTotalGeral", {150, 0.5, 72, 1.058});
  s.addLabel("ppLabelTotalGeral", "Total Geral:", {150, 1.8, 30, 3.7}, b9, Alignment::Right);
  s.addSum("ppDBCalcPesagensGeral", "PESAGENS", {182, 1.8, 16, 3.7}, b9, Alignment::Right).setDisplayFormat(kContagem);
  s.addSum("ppDBCalcPesoGeral", "PESO", {200, 1.8, 20, 3.7}, b9, Alignment::Right).setDisplayFormat(kPeso);
  s.addLabel("ppLabelKgGeral", "Kg", {220.5, 1.8, 4, 3.7}, b9);
}

}  // namespace

void DefineRelatorioReversa(Report& r, Pipeline& pipeline) {
  pipeline.setName(QStringLiteral("ppBDEPipelineReversa"));
  DefineRelatorioPaisagem(r, pipeline, QStringLiteral("ppRelatorioReversa"), QStringLiteral("Rastreabilidade Reversa"),
                          QStringLiteral("RastreabilidadeReversa"));
  grupoDaOrdem(r);
  detalhe(r);
  resumo(r);
  RodapeDePagina(r);
}

// The message is a label in a detail band, which prints once per row, so the pipeline passed in
// must hold exactly one row for it to appear once.
void DefineRelatorioReversaVazio(Report& r, Pipeline& linhaUnica) {
  DefineRelatorioPaisagem(r, linhaUnica, QStringLiteral("ppRelatorioReversaVazio"),
                          QStringLiteral("Rastreabilidade Reversa"), QStringLiteral("RastreabilidadeReversa"));
  Band& d = r.addBand(BandKind::Detail, "ppDetailBandVazio", 8);
  d.addLabel("ppLabelNada", "Nenhuma caixa encontrada para os filtros informados.", {4.763, 2, 200, 4}, arial(9, true));
}

}  // namespace reports
