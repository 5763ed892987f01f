/*
 * Builds the page layout of one landscape report and wires in the two events that depend on data.
 * The main report walks the rows pipeline through the page header, product group, detail and page
 * footer bands. When a group closes, its footer event has the boxes of that product loaded, and
 * the child report in the same footer prints them from the second pipeline. The built report keeps
 * hold of both pipelines, so they must live as long as it is printed.
 */
#include "bench/report_pdf/TraceabilityReport.h"

namespace bench {

using namespace report;

// The names must match the field names bound in buildTraceabilityReport. The P_ fields and USUARIO
// are values of the whole report carried on the rows, because the page header and footer read the
// same pipeline as the detail lines.
QStringList rowFields() {
  return {"USUARIO",     "P_LINHA_PRODUCAO", "P_DATA_ABATE", "P_ORDEM_PRODUCAO", "P_NUMERO_CAIXA", "P_PERIODO_PRODUCAO",
          "CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "PECUARISTA", "PROPRIEDADE", "MUNICIPIO", "UF", "DATA_ABATE",
          "SEQUENCIA_ABATE", "LADO", "NUMERO_DIA", "PH", "PESO"};
}

// Read by the child report's detail band. USUARIO is not among them, which is why the child's
// footer takes it from the rows instead.
QStringList boxFields() { return {"NUMERO_CAIXA", "DESCRICAO_CAMARA", "DESCRICAO_END_ALMOXARIFADO", "ID_PALLET"}; }

namespace {

// Sets size and weight only. The family stays at FontSpec's default, so changing that default
// changes the typeface of this whole report.
FontSpec arial(double size, bool bold) {
  FontSpec f;
  f.sizePt = size;
  f.bold = bold;
  return f;
}

// The first section serves positive values and zero, the second negative ones. Two decimals are
// kept, so 7 gives 7.00 with the decimal separator in force. Despite the name it formats pH and
// weight here.
const QString kMoney = QStringLiteral("#,0.00;-#,0.00");

}  // namespace

// Call it once for each fresh `out`, since it adds bands and does not clear earlier ones. An event
// stored in the report refers back to out.report, so `out` must stay at the same address
// afterwards.
void buildTraceabilityReport(TraceabilityReport& out, MemoryPipeline& rows, MemoryPipeline& boxes, const QImage& logo,
                             std::function<void(const platform::Value&)> loadBoxes) {
  Report& r = out.report;
  out.rows = &rows;
  out.boxes = &boxes;
  rows.setName("ppBDEPipeline1");
  boxes.setName("ppBDEPipeline2");
  PageSetup& ps = r.pageSetup();
  ps.orientation = Orientation::Landscape;
  // On a sheet 297 mm wide the side margins leave 297 - 2 x 6.35 = 284.3 mm, the width given to
  // the subreport and the footer lines.
  ps.marginLeftMm = ps.marginTopMm = ps.marginRightMm = ps.marginBottomMm = 6.35;
  r.setPipeline(&rows);
  const FontSpec b9 = arial(9, true), r9 = arial(9, false), b8 = arial(8, true), r8 = arial(8, false),
                 b14 = arial(14, true);

  // The height is the lower edge of the band's last line: 39.688 + 1.058 = 40.746.
  Band& h = r.addBand(BandKind::PageHeader, "ppHeaderBand1", 40.746);
  auto& image = h.addImage("ppImage1", {0, 1.058, 48.154, 18.785});
  image.setStretch(true);
  image.setKeepAspectRatio(true);
  image.setCenter(true);
  image.setImage(logo);
  h.addLabel("ppLabel1", "Rastreabilidade da Desossa", {212.196, 14.023, 70.908, 6.085}, b14, Alignment::Right);
  h.addLine("ppLine1", {0, 23.548, 283.634, 1.058});
  // Captions are right-aligned to a common edge, with the values starting just after it. In the
  // left block 4.763 + 25.135, 3.175 + 26.723 and 2.381 + 27.517 all give 29.898, and the values
  // start at 30.956. When resizing a caption, move its left edge to keep that sum.
  h.addLabel("ppLabel3", "Linha Produção:", {4.763, 24.871, 25.135, 3.704}, b9, Alignment::Right);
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

  // Rows must arrive ordered by product code. A code that comes back after another one opens a
  // second group, with its own total and box section.
  Group& g = r.addGroup("ppGroup1", "CODIGO_PRODUTO");
  g.setKeepTogether(true);
  Band& gh = g.header();
  gh.setName("ppGroupHeaderBand1");
  gh.setHeightMm(11.906);
  // Added ahead of the texts lying over it: where components are drawn in the order added, a
  // filled shape added later would cover them.
  auto& shape = gh.addShape("ppShape1", {0, 0, 284.163, 6.879});
  shape.setFillColor(qRgb(215, 215, 215));
  gh.addLabel("ppLabel5", "Produto", {14.531, 1.323, 12.192, 3.81}, b9, Alignment::Right);
  gh.addDataText("ppDBText5", "CODIGO_PRODUTO", {27.517, 1.323, 7.673, 4.233}, b9, Alignment::Right);
  gh.addLabel("ppLabel7", "-", {35.983, 1.323, 1.058, 3.969}, r9);
  gh.addDataText("ppDBText6", "DESCRICAO_PRODUTO", {37.571, 1.323, 90.752, 4.233}, b9);
  gh.addLine("ppLine3", {0, 7.673, 284.692, 1.058});
  gh.addLabel("ppLabel8", "Pecuarista", {0.794, 8.202, 16.14, 3.44}, b8, Alignment::Right);
  gh.addLabel("ppLabel18", "Propriedade", {75.142, 8.202, 18.785, 3.387}, b8, Alignment::Right);
  gh.addLabel("ppLabel22", "Municipio", {126.736, 8.202, 14.552, 3.44}, b8, Alignment::Right);
  gh.addLabel("ppLabel23", "UF", {161.396, 8.202, 3.704, 3.44}, b8, Alignment::Right);
  gh.addLabel("ppLabel9", "Data Abate", {173.567, 8.202, 14.605, 3.387}, b8, Alignment::Right);
  gh.addLabel("ppLabel10", "Seq.Abate", {191.03, 8.202, 15.346, 3.44}, b8, Alignment::Right);
  // The detail band prints LADO under this heading and NUMERO_DIA under the next, so the headings
  // cannot be matched to the fields by name.
  gh.addLabel("ppLabel11", "Carcaça", {209.286, 8.202, 10.964, 3.387}, b8, Alignment::Right);
  gh.addLabel("ppLabel17", "SISBOV", {232.834, 8.202, 10.753, 3.387}, b8, Alignment::Right);
  gh.addLabel("ppLabel13", "P.H.", {256.646, 8.202, 5.546, 3.387}, b8, Alignment::Right);
  gh.addLabel("ppLabel12", "Peso", {271.198, 8.202, 6.879, 3.44}, b8, Alignment::Right);

  Band& d = r.addBand(BandKind::Detail, "ppDetailBand1", 4.763);
  d.addDataText("ppDBText7", "PECUARISTA", {0.795, 0.264, 70.908, 3.175}, r8);
  d.addDataText("ppDBText14", "PROPRIEDADE", {75.142, 0.265, 49.477, 3.175}, r8);
  d.addDataText("ppDBText15", "MUNICIPIO", {126.736, 0.265, 32.015, 3.175}, r8);
  d.addDataText("ppDBText16", "UF", {160.602, 0.265, 4.498, 3.175}, r8);
  d.addDataText("ppDBText8", "DATA_ABATE", {169.334, 0.265, 19.05, 3.175}, r8, Alignment::Right);
  d.addDataText("ppDBText9", "SEQUENCIA_ABATE", {194.205, 0.265, 10.054, 3.175}, r8, Alignment::Center);
  d.addDataText("ppDBText10", "LADO", {212.461, 0.265, 4.233, 3.175}, r8, Alignment::Right);
  d.addDataText("ppDBText13", "NUMERO_DIA", {223.044, 0.265, 29.104, 3.175}, r8, Alignment::Right);
  d.addDataText("ppDBText12", "PH", {255.059, 0.265, 7.144, 3.175}, r8, Alignment::Right).setDisplayFormat(kMoney);
  // Ends at 264.055 + 14.023 = 278.078, the same right edge as the total in the group footer
  // (260.88 + 17.198), so the figures line up with the unit to their right.
  d.addDataText("ppDBText11", "PESO", {264.055, 0.265, 14.023, 3.175}, r8, Alignment::Right).setDisplayFormat(kMoney);
  d.addLabel("ppLabel15", "Kg", {278.607, 0.265, 3.44, 3.175}, r8, Alignment::Right);

  Band& gf = g.footer();
  gf.setName("ppGroupFooterBand1");
  gf.setHeightMm(15.61);
  // The number of boxes differs between products, so the footer has to grow with the subreport;
  // the height set above is only its design height.
  gf.setHeightMode(HeightMode::Dynamic);
  gf.addLine("ppLine4", {206.64, 0.794, 77.258, 1.323});
  gf.addLabel("ppLabel16", "Kg", {278.607, 1.058, 4.233, 4.233}, b9, Alignment::Right);
  gf.addLabel("ppLabel14", "Total Produto:", {207.169, 1.588, 21.696, 3.704}, b9, Alignment::Right);
  auto& sum = gf.addSum("ppDBCalc1", "PESO", {260.88, 1.588, 17.198, 3.704}, b9, Alignment::Right);
  sum.setDisplayFormat(kMoney);
  // Starts the total afresh for each product. With weights of 10 and then 20 in two groups, the
  // footers show 10 and 20, where a running total would show 10 and 30.
  sum.setResetGroup(&g);
  auto& sub = gf.addSubReport("ppSubReport1", {0, 5.821, 284.3, 5.027});
  // Runs before the footer prints, so the boxes are in place when the subreport reads them.
  // loadBoxes must replace the previous product's boxes, not add to them. It is captured by value
  // because the parameter is gone once this function returns, while `rows` is captured by
  // reference.
  gf.beforePrint = [&rows, loadBoxes](Band&) { loadBoxes(rows.value("CODIGO_PRODUTO")); };

  Band& f = r.addBand(BandKind::PageFooter, "ppFooterBand1", 3.704);
  f.addLine("ppLine7", {0, 0, 284.3, 1.058});
  f.addLabel("ppLabel4", "Kalmo - Sistemas Corporativos", {1.852, 0.445, 39.201, 3.26}, r8);
  f.addLabel("ppLabel19", "Usuário:", {56.356, 0.445, 10.541, 3.26}, r8, Alignment::Right);
  f.addDataText("ppDBText22", "USUARIO", {67.733, 0.529, 46.038, 3.175}, r8);
  f.addLabel("ppLabel20", "Emissão", {224.896, 0, 10.848, 3.704}, r8);
  f.addSystemValue("ppSystemVariable3", SystemValueKind::PrintDateTime, {237.332, 0, 29.369, 3.704}, r8);
  f.addLabel("ppLabel21", "Pagina", {270.669, 0, 8.731, 3.704}, r8);
  // The box is only 1.852 mm wide, so auto-sizing makes room for page numbers of several digits.
  f.addSystemValue("ppSystemVariable4", SystemValueKind::PageNumber, {280.459, 0, 1.852, 3.704}, r8, Alignment::Right)
      .setAutoSize(true);

  // The box section.
  Report& c = sub.child();
  c.setName("ppChildReport1");
  c.setPipeline(&boxes);
  PageSetup& cs = c.pageSetup();
  cs.orientation = Orientation::Landscape;
  cs.marginTopMm = cs.marginBottomMm = 1.27;
  cs.marginLeftMm = cs.marginRightMm = 6.35;
  c.columns().count = 2;
  c.columns().widthMm = 142.15;
  // Measured from the paper's edge, as the first equals the left margin. The second follows from
  // the column width: 6.35 + 142.15 = 148.5.
  c.columns().leftsMm = {6.35, 148.499};
  Band& t = c.addBand(BandKind::Title, "ppTitleBand1", 16.404);
  t.addLabel("ppLabel33", "Rastreabilidade Camara", {196.057, 1.058, 59.531, 5.821}, b14, Alignment::Right);
  t.addLabel("ppLabel25", "Caixa", {1.852, 12.7, 7.408, 3.175}, b8, Alignment::Right);
  t.addLabel("ppLabel24", "Camara", {29.104, 12.7, 10.319, 3.175}, b8, Alignment::Right);
  t.addLabel("ppLabel26", "Endereço", {58.473, 12.7, 14.288, 3.175}, b8, Alignment::Right);
  t.addLabel("ppLabel28", "Pallet", {87.577, 12.7, 8.202, 3.175}, b8, Alignment::Right);
  // The title spans both columns, so the headings are written a second time for the right-hand
  // one. The column header band below has no height and prints none.
  t.addLabel("ppLabel29", "Caixa", {147.109, 12.7, 7.938, 3.175}, b8, Alignment::Right);
  t.addLabel("ppLabel30", "Camara", {175.419, 12.7, 11.377, 3.175}, b8, Alignment::Right);
  t.addLabel("ppLabel31", "Endereço", {204.788, 12.7, 14.023, 3.175}, b8, Alignment::Right);
  t.addLabel("ppLabel32", "Pallet", {233.892, 12.7, 8.202, 3.175}, b8, Alignment::Right);
  c.addBand(BandKind::ColumnHeader, "ppColumnHeaderBand1", 0);
  Band& cd = c.addBand(BandKind::Detail, "ppDetailBand2", 5.292);
  // As tall as the band, so the frames of successive boxes meet and form a grid.
  auto& frame = cd.addShape("ppShape2", {0, 0, 114.565, 5.292});
  frame.setFillColor(qRgb(255, 255, 255));
  cd.addDataText("ppDBText17", "NUMERO_CAIXA", {1.852, 1.058, 25.929, 3.175}, r8);
  cd.addDataText("ppDBText19", "DESCRICAO_CAMARA", {29.104, 1.058, 25.929, 3.175}, r8);
  cd.addDataText("ppDBText20", "DESCRICAO_END_ALMOXARIFADO", {58.473, 1.058, 25.929, 3.175}, r8);
  cd.addDataText("ppDBText21", "ID_PALLET", {87.577, 1.058, 25.929, 3.175}, r8);
  c.addBand(BandKind::ColumnFooter, "ppColumnFooterBand1", 0);
  Band& sf = c.addBand(BandKind::PageFooter, "ppFooterBand2", 6.085);
  sf.addLine("ppLine5", {0, 0, 284.3, 1.058});
  sf.addLabel("ppLabel37", "Emissão", {227.013, 1.058, 10.848, 3.704}, r8);
  sf.addSystemValue("ppSystemVariable1", SystemValueKind::PrintDateTime, {239.448, 1.058, 29.369, 3.704}, r8);
  sf.addLabel("ppLabel38", "Pagina", {272.786, 1.058, 8.731, 3.704}, r8);
  sf.addSystemValue("ppSystemVariable2", SystemValueKind::PageNumber, {282.576, 1.058, 1.852, 3.704}, r8,
                    Alignment::Right)
      .setAutoSize(true);
  sf.addLabel("ppLabel35", "Kalmo - Sistemas Corporativos", {3.969, 1.504, 39.201, 3.26}, r8);
  sf.addLabel("ppLabel36", "Usuário:", {58.473, 1.504, 10.541, 3.26}, r8, Alignment::Right);
  // Overrides the child's own pipeline for this one field, since the boxes carry no USUARIO.
  sf.addDataText("ppDBText23", "USUARIO", {69.85, 1.588, 46.038, 3.175}, r8).setPipeline(&rows);
  c.addBand(BandKind::Summary, "ppSummaryBand1", 43.127);

  // Hides a caption whose value is null, so it does not stand alone on the page. This waits until
  // printing because the values come from the rows. The labels are looked up by name and used
  // without a check, so renaming one in the page header means renaming it here too.
  r.beforePrint = [&r, &rows](Report&) {
    r.findComponent("ppLabel2")->setVisible(!rows.value("P_PERIODO_PRODUCAO").isNull());
    r.findComponent("ppLabel6")->setVisible(!rows.value("P_DATA_ABATE").isNull());
    r.findComponent("ppLabel34")->setVisible(!rows.value("P_NUMERO_CAIXA").isNull());
  };
}

}  // namespace bench
