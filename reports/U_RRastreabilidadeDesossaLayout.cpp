/*
 * Describes the printed report in code: page setup, bands, texts and the fields they read, with
 * positions and sizes in millimetres. DefinePpRelatorio receives the report and has one helper add
 * each part. Two helpers hand back what a later one needs: the product group, whose footer is
 * filled afterwards, and the subreport in that footer, which takes the box section. The main
 * report reads ppBDEPipeline1 and the box section ppBDEPipeline2, apart from the user name. Fields
 * are bound by name as text, so renaming a column in the SQL means changing it here too.
 */
#include "reports/U_RRastreabilidadeDesossaLayout.h"

#include "report_engine/Pipeline.h"
#include "report_engine/Report.h"

namespace reports {

using namespace report;

namespace {

// Sets family, size and weight; the other members keep the defaults of FontSpec.
FontSpec arial(double sizePt, bool bold) {
  FontSpec f;
  f.family = QStringLiteral("Arial");
  f.sizePt = sizePt;
  f.bold = bold;
  return f;
}

const QString kFormatoNumero = QStringLiteral("#,0.00;-#,0.00");

// Mind the order of the four numbers: top, bottom, left, right. The call with 1.27, 1.27, 6.35,
// 6.35 gives narrow margins above and below and wider ones at the sides.
void margens(PageSetup& ps, double topo, double base, double esquerda, double direita) {
  ps.marginTopMm = topo;
  ps.marginBottomMm = base;
  ps.marginLeftMm = esquerda;
  ps.marginRightMm = direita;
}

// A4 landscape on the system's default printer, without duplex.
void paginaA4Paisagem(PageSetup& ps) {
  // These are the measures of the upright sheet; the orientation turns it. Across the page that
  // gives 297 mm, less two side margins of 6.35 mm = 284.3 mm, the width the footer rules use.
  // Margins are not set here, so each caller sets its own.
  ps.paperWidthMm = 210;
  ps.paperHeightMm = 297;
  ps.orientation = Orientation::Landscape;
  ps.printerName = QStringLiteral("Default");
  ps.duplex = false;
}

void cabecalhoDePagina(Report& r) {
  const FontSpec b9 = arial(9, true), b14 = arial(14, true);
  // The height ends exactly at the closing rule, ppLine2: 39.688 + 1.058 = 40.746. Anything placed
  // lower needs a taller band.
  Band& h = r.addBand(BandKind::PageHeader, "ppHeaderBand1", 40.746);
  ImageBox& logo = h.addImage("ppImage1", {0, 1.058, 48.154, 18.785});
  // Together the three settings scale the picture to its box without distorting it and centre it
  // in the space left over.
  logo.setStretch(true);
  logo.setKeepAspectRatio(true);
  logo.setCenter(true);
  h.addLabel("ppLabel1", "Rastreabilidade da Desossa", {212.196, 14.023, 70.908, 6.085}, b14, Alignment::Right);
  // Left of the title, on its baseline; shown only when the report is
  // grouped by product, so that a printed page says how it was made.
  h.addLabel(QString::fromLatin1(kRotuloAgrupadoPorProduto), "Agrupado por produto", {160.0, 16.14, 50.0, 3.969}, b9,
             Alignment::Right)
      .setVisible(false);
  h.addLine("ppLine1", {0, 23.548, 283.634, 1.058});
  h.addLabel("ppLabel3", "Linha Produção:", {4.763, 24.871, 25.135, 3.704}, b9, Alignment::Right);
  // The filter values in this header are read from P_ fields of the report's own rows, not set as
  // label texts, so the query has to return those columns beside the data.
  h.addDataText("ppDBText2", "P_LINHA_PRODUCAO", {30.956, 24.606, 90.223, 4.233}, b9);
  h.addLabel("ppLabel6", "Data do Abate:", {144.727, 24.871, 21.696, 3.969}, b9, Alignment::Right);
  h.addDataText("ppDBText3", "P_DATA_ABATE", {167.482, 24.606, 50.271, 4.233}, b9);
  h.addLabel("ppLabel27", "Ordem Produção:", {3.175, 29.633, 26.723, 3.704}, b9, Alignment::Right);
  h.addDataText("ppDBText18", "P_ORDEM_PRODUCAO", {30.956, 29.369, 34.131, 4.233}, b9);
  h.addLabel("ppLabel34", "Número da Caixa:", {139.965, 29.898, 26.458, 3.969}, b9, Alignment::Right);
  h.addDataText("ppDBText4", "P_NUMERO_CAIXA", {167.482, 29.633, 50.271, 4.233}, b9);
  h.addLabel("ppLabel2", "Data de Produção:", {2.381, 34.396, 27.517, 3.969}, b9, Alignment::Right);
  h.addDataText("ppDBText1", "P_PERIODO_PRODUCAO", {30.956, 34.131, 90.223, 4.233}, b9);
  h.addLine("ppLine2", {0, 39.688, 284.692, 1.058});
}

Group& grupoDoProduto(Report& r) {
  const FontSpec b9 = arial(9, true), r9 = arial(9, false), b8 = arial(8, true);
  // The group is keyed on the product code, which also decides where the product total and the box
  // section come, since both sit in this group's footer.
  Group& g = r.addGroup("ppGroup1", "CODIGO_PRODUTO");
  g.setKeepTogether(true);
  // A product that runs over to another page gets its grey bar and column headings again there, so
  // the rows below them stay readable.
  g.setReprintHeader(true);
  g.setNewPage(false);
  g.setOutline(true);
  Band& gh = g.header();
  gh.setName("ppGroupHeaderBand1");
  gh.setHeightMm(11.906);
  // The bar is added before the texts that lie on it; a filled shape drawn after them would cover
  // them.
  RectShape& faixa = gh.addShape("ppShape1", {0, 0, 284.163, 6.879});
  faixa.setFilled(true);
  // The three channels are equal, so the number reads the same whether red or blue is its low
  // byte: 215 * 65536 + 215 * 256 + 215 = 14145495.
  faixa.setFillColor(qRgb(215, 215, 215));  // colour value 14145495
  faixa.setOutlineColor(qRgb(0, 0, 0));
  gh.addLabel("ppLabel5", "Produto", {14.531, 1.323, 12.192, 3.81}, b9, Alignment::Right);
  gh.addDataText("ppDBText5", "CODIGO_PRODUTO", {27.517, 1.323, 7.673, 4.233}, b9, Alignment::Right);
  gh.addLabel("ppLabel7", "-", {35.983, 1.323, 1.058, 3.969}, r9);
  gh.addDataText("ppDBText6", "DESCRICAO_PRODUTO", {37.571, 1.323, 90.752, 4.233}, b9);
  gh.addLine("ppLine3", {0, 7.673, 284.692, 1.058});
  // These headings belong to the detail fields by position alone. When a field in detalhe is moved
  // or resized, its heading here has to follow.
  gh.addLabel("ppLabel8", "Pecuarista", {0.794, 8.202, 16.14, 3.44}, b8, Alignment::Right);
  gh.addLabel("ppLabel18", "Propriedade", {75.142, 8.202, 18.785, 3.387}, b8, Alignment::Right);
  gh.addLabel("ppLabel22", "Municipio", {126.736, 8.202, 14.552, 3.44}, b8, Alignment::Right);
  gh.addLabel("ppLabel23", "UF", {161.396, 8.202, 3.704, 3.44}, b8, Alignment::Right);
  gh.addLabel("ppLabel9", "Data Abate", {173.567, 8.202, 14.605, 3.387}, b8, Alignment::Right);
  gh.addLabel("ppLabel10", "Seq.Abate", {191.03, 8.202, 15.346, 3.44}, b8, Alignment::Right);
  gh.addLabel("ppLabel11", "Carcaça", {209.286, 8.202, 10.964, 3.387}, b8, Alignment::Right);
  gh.addLabel("ppLabel17", "SISBOV", {232.834, 8.202, 10.753, 3.387}, b8, Alignment::Right);
  gh.addLabel("ppLabel13", "P.H.", {256.646, 8.202, 5.546, 3.387}, b8, Alignment::Right);
  gh.addLabel("ppLabel12", "Peso", {271.198, 8.202, 6.879, 3.44}, b8, Alignment::Right);
  return g;
}

void detalhe(Report& r) {
  const FontSpec r8 = arial(8, false);
  // The band has no headings of its own; they stand in the product group's header. Go by position,
  // not by name, when matching them: LADO prints under "Carcaça" and NUMERO_DIA under "SISBOV".
  Band& d = r.addBand(BandKind::Detail, "ppDetailBand1", 4.763);
  d.addDataText("ppDBText7", "PECUARISTA", {0.795, 0.264, 70.908, 3.175}, r8);
  d.addDataText("ppDBText14", "PROPRIEDADE", {75.142, 0.265, 49.477, 3.175}, r8);
  d.addDataText("ppDBText15", "MUNICIPIO", {126.736, 0.265, 32.015, 3.175}, r8);
  d.addDataText("ppDBText16", "UF", {160.602, 0.265, 4.498, 3.175}, r8);
  d.addDataText("ppDBText8", "DATA_ABATE", {169.334, 0.265, 19.05, 3.175}, r8, Alignment::Right);
  d.addDataText("ppDBText9", "SEQUENCIA_ABATE", {194.205, 0.265, 10.054, 3.175}, r8, Alignment::Center);
  d.addDataText("ppDBText10", "LADO", {212.461, 0.265, 4.233, 3.175}, r8, Alignment::Right);
  d.addDataText("ppDBText13", "NUMERO_DIA", {223.044, 0.265, 29.104, 3.175}, r8, Alignment::Right);
  d.addDataText("ppDBText12", "PH", {255.059, 0.265, 7.144, 3.175}, r8, Alignment::Right)
      .setDisplayFormat(kFormatoNumero);
  // Weights line up on their right edge: 264.055 + 14.023 = 278.078 here, and 260.88 + 17.198 =
  // 278.078 for the product total in the group footer. Keep both sums equal when changing a width,
  // or the decimals no longer stand under each other.
  d.addDataText("ppDBText11", "PESO", {264.055, 0.265, 14.023, 3.175}, r8, Alignment::Right)
      .setDisplayFormat(kFormatoNumero);
  d.addLabel("ppLabel15", "Kg", {278.607, 0.265, 3.44, 3.175}, r8, Alignment::Right);
}

// The footer grows with its content from its design height; the box section
// it holds prints on pages of its own after it.
SubReport& rodapeDoGrupo(Group& g) {
  const FontSpec b9 = arial(9, true);
  Band& gf = g.footer();
  gf.setName("ppGroupFooterBand1");
  gf.setHeightMm(15.61);
  gf.setHeightMode(HeightMode::Dynamic);
  gf.addLine("ppLine4", {206.64, 0.794, 77.258, 1.323});
  gf.addLabel("ppLabel16", "Kg", {278.607, 1.058, 4.233, 4.233}, b9, Alignment::Right);
  gf.addLabel("ppLabel14", "Total Produto:", {207.169, 1.588, 21.696, 3.704}, b9, Alignment::Right);
  SumField& total = gf.addSum("ppDBCalc1", "PESO", {260.88, 1.588, 17.198, 3.704}, b9, Alignment::Right);
  total.setDisplayFormat(kFormatoNumero);
  // Starts the sum again for each product group; without it the total would run on from one
  // product to the next.
  total.setResetGroup(&g);
  // Handed back still empty: secaoDeCaixas fills its child report later.
  return gf.addSubReport("ppSubReport1", {0, 5.821, 284.3, 5.027});
}

void rodapeDePagina(Report& r) {
  const FontSpec r8 = arial(8, false);
  Band& f = r.addBand(BandKind::PageFooter, "ppFooterBand1", 3.704);
  f.addLine("ppLine7", {0, 0, 284.3, 1.058});
  f.addLabel("ppLabel4", "Kalmo - Sistemas Corporativos", {1.852, 0.445, 39.201, 3.26}, r8);
  f.addLabel("ppLabel19", "Usuário:", {56.356, 0.445, 10.541, 3.26}, r8, Alignment::Right);
  f.addDataText("ppDBText22", "USUARIO", {67.733, 0.529, 46.038, 3.175}, r8);
  f.addLabel("ppLabel20", "Emissão", {224.896, 0, 10.848, 3.704}, r8);
  f.addSystemValue("ppSystemVariable3", SystemValueKind::PrintDateTime, {237.332, 0, 29.369, 3.704}, r8);
  f.addLabel("ppLabel21", "Pagina", {270.669, 0, 8.731, 3.704}, r8);
  // The box is 1.852 mm wide, room for about one digit at 8 points. Automatic sizing lets page 10
  // and later show whole.
  f.addSystemValue("ppSystemVariable4", SystemValueKind::PageNumber, {280.459, 0, 1.852, 3.704}, r8,
                   Alignment::Right)
      .setAutoSize(true);
}

// The box section: its own landscape page setup, two columns filled left to
// right, a title at its start, a page footer and a blank summary.
void secaoDeCaixas(SubReport& sub, Pipeline& ppBDEPipeline1, Pipeline& ppBDEPipeline2) {
  const FontSpec r8 = arial(8, false), b8 = arial(8, true), b14 = arial(14, true);
  Report& c = sub.child();
  c.setName("ppChildReport1");
  // The section's rows come from the second pipeline, so a field here that belongs to the main
  // data must name its own pipeline, as ppDBText23 does.
  c.setPipeline(&ppBDEPipeline2);
  // Without this the section would take the main report's page setup, and the paper and margins
  // set below would not count.
  c.setParentPrinterSetup(false);
  PageSetup& cs = c.pageSetup();
  paginaA4Paisagem(cs);
  margens(cs, 1.27, 1.27, 6.35, 6.35);
  // Two columns of 142.15 mm fill the 284.3 mm between the side margins. The second starts at 6.35
  // + 142.15 = 148.5, and it ends at the right margin.
  c.columns().count = 2;
  c.columns().widthMm = 142.15;
  c.columns().leftsMm = {6.35, 148.499};

  // The title spans the whole page width, so it carries the four headings twice, once for each
  // column of boxes.
  Band& t = c.addBand(BandKind::Title, "ppTitleBand1", 16.404);
  t.addLabel("ppLabel33", "Rastreabilidade Camara", {196.057, 1.058, 59.531, 5.821}, b14, Alignment::Right);
  t.addLabel("ppLabel25", "Caixa", {1.852, 12.7, 7.408, 3.175}, b8, Alignment::Right);
  t.addLabel("ppLabel24", "Camara", {29.104, 12.7, 10.319, 3.175}, b8, Alignment::Right);
  t.addLabel("ppLabel26", "Endereço", {58.473, 12.7, 14.288, 3.175}, b8, Alignment::Right);
  t.addLabel("ppLabel28", "Pallet", {87.577, 12.7, 8.202, 3.175}, b8, Alignment::Right);
  t.addLabel("ppLabel29", "Caixa", {147.109, 12.7, 7.938, 3.175}, b8, Alignment::Right);
  t.addLabel("ppLabel30", "Camara", {175.419, 12.7, 11.377, 3.175}, b8, Alignment::Right);
  t.addLabel("ppLabel31", "Endereço", {204.788, 12.7, 14.023, 3.175}, b8, Alignment::Right);
  t.addLabel("ppLabel32", "Pallet", {233.892, 12.7, 8.202, 3.175}, b8, Alignment::Right);

  // This band and the column footer have height 0 and no content, so they take no space in the
  // columns.
  c.addBand(BandKind::ColumnHeader, "ppColumnHeaderBand1", 0);

  Band& d = c.addBand(BandKind::Detail, "ppDetailBand2", 5.292);
  // The frame is as high as the band, 5.292 mm, so the frames of consecutive boxes touch. It
  // reaches just past the last field, 87.577 + 25.929 = 113.506, and leaves about 27.6 mm of the
  // column free as a gap. Being filled, it is added before the texts.
  RectShape& moldura = d.addShape("ppShape2", {0, 0, 114.565, 5.292});
  moldura.setFilled(true);
  moldura.setFillColor(qRgb(255, 255, 255));
  moldura.setOutlineColor(qRgb(0, 0, 0));
  d.addDataText("ppDBText17", "NUMERO_CAIXA", {1.852, 1.058, 25.929, 3.175}, r8);
  d.addDataText("ppDBText19", "DESCRICAO_CAMARA", {29.104, 1.058, 25.929, 3.175}, r8);
  d.addDataText("ppDBText20", "DESCRICAO_END_ALMOXARIFADO", {58.473, 1.058, 25.929, 3.175}, r8);
  d.addDataText("ppDBText21", "ID_PALLET", {87.577, 1.058, 25.929, 3.175}, r8);

  c.addBand(BandKind::ColumnFooter, "ppColumnFooterBand1", 0);

  Band& f = c.addBand(BandKind::PageFooter, "ppFooterBand2", 6.085);
  f.addLine("ppLine5", {0, 0, 284.3, 1.058});
  f.addLabel("ppLabel37", "Emissão", {227.013, 1.058, 10.848, 3.704}, r8);
  f.addSystemValue("ppSystemVariable1", SystemValueKind::PrintDateTime, {239.448, 1.058, 29.369, 3.704}, r8);
  f.addLabel("ppLabel38", "Pagina", {272.786, 1.058, 8.731, 3.704}, r8);
  f.addSystemValue("ppSystemVariable2", SystemValueKind::PageNumber, {282.576, 1.058, 1.852, 3.704}, r8,
                   Alignment::Right)
      .setAutoSize(true);
  f.addLabel("ppLabel35", "Kalmo - Sistemas Corporativos", {3.969, 1.504, 39.201, 3.26}, r8);
  f.addLabel("ppLabel36", "Usuário:", {58.473, 1.504, 10.541, 3.26}, r8, Alignment::Right);
  // The user of the main report's data.
  f.addDataText("ppDBText23", "USUARIO", {69.85, 1.588, 46.038, 3.175}, r8).setPipeline(&ppBDEPipeline1);

  c.addBand(BandKind::Summary, "ppSummaryBand1", 43.127);
}

}  // namespace

// Meant for a report that has no bands yet, since each helper adds bands and none removes any. The
// report keeps referring to both pipelines, so they have to live as long as it is used.
void DefinePpRelatorio(Report& r, Pipeline& ppBDEPipeline1, Pipeline& ppBDEPipeline2) {
  ppBDEPipeline1.setName(QStringLiteral("ppBDEPipeline1"));
  ppBDEPipeline2.setName(QStringLiteral("ppBDEPipeline2"));
  r.setName(QStringLiteral("ppRelatorio"));
  r.setDocumentName(QStringLiteral("Report"));
  PageSetup& ps = r.pageSetup();
  paginaA4Paisagem(ps);
  margens(ps, 6.35, 6.35, 6.35, 6.35);
  r.setPipeline(&ppBDEPipeline1);
  // The dialog setting and the file names below are starting values on the report object, which
  // its holder can change before a run.
  r.setShowPrintDialog(true);
  r.setAllowPrintToFile(true);
  r.setAllowPrintToArchive(true);
  r.setPdfFileName(documentsFilePath(QStringLiteral("Report.pdf")));
  r.setArchiveFileName(documentsFilePath(QStringLiteral("ReportArchive.raf")));

  cabecalhoDePagina(r);
  // The group comes first because the footer's sum and subreport hang on it. The references g and
  // secao are held while further bands are added, so the report must not move its groups or
  // subreports when it grows.
  Group& g = grupoDoProduto(r);
  detalhe(r);
  SubReport& secao = rodapeDoGrupo(g);
  rodapeDePagina(r);
  // Fills the subreport created in the group footer; it needs the first pipeline as well, for the
  // user name in its page footer.
  secaoDeCaixas(secao, ppBDEPipeline1, ppBDEPipeline2);
}

}  // namespace reports
