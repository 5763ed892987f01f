/*
 * Builds the layout that several landscape reports share, with positions and sizes in millimetres.
 * DefineRelatorioPaisagem has to run before MostraFiltros, which looks the filter labels up by the
 * names given to them there. RodapeDePagina adds its own band and depends on neither.
 */
#include "reports/RelatorioPaisagem.h"

#include "report_engine/Report.h"

namespace reports {

using namespace report;

FontSpec arial(double sizePt, bool bold) {
  FontSpec f;
  f.family = QStringLiteral("Arial");
  f.sizePt = sizePt;
  f.bold = bold;
  return f;
}

void DefineRelatorioPaisagem(Report& r, Pipeline& pipeline, const QString& nome, const QString& titulo,
                             const QString& arquivo) {
  r.setName(nome);
  r.setDocumentName(titulo);
  PageSetup& ps = r.pageSetup();
  // The paper is given upright and turned by the orientation: 297 mm across, less two margins of
  // 6.35, leaves 284.3, the length of the footer's line.
  ps.paperWidthMm = 210;
  ps.paperHeightMm = 297;
  ps.orientation = Orientation::Landscape;
  ps.printerName = QStringLiteral("Default");
  ps.marginTopMm = ps.marginBottomMm = ps.marginLeftMm = ps.marginRightMm = 6.35;
  r.setPipeline(&pipeline);
  r.setShowPrintDialog(true);
  r.setAllowPrintToFile(true);
  r.setAllowPrintToArchive(true);
  r.setPdfFileName(documentsFilePath(arquivo + QStringLiteral(".pdf")));
  r.setArchiveFileName(documentsFilePath(arquivo + QStringLiteral(".raf")));

  const FontSpec b9 = arial(9, true), b14 = arial(14, true);
  // With five filter lines the band is 8.5 + 22.5 + 2 = 33 mm high. The labels start at 8.9, 13.4
  // and so on to 26.9; the last ends at 30.9, just above the closing line at 31.5. A change to
  // kLinhasDeFiltro moves all of these together.
  Band& h = r.addBand(BandKind::PageHeader, "ppHeaderBand1", 8.5 + 4.5 * kLinhasDeFiltro + 2);
  h.addLabel("ppLabelTitulo", titulo, {180, 1.058, 103.6, 6.085}, b14, Alignment::Right);
  h.addLine("ppLine1", {0, 7.7, 283.634, 1.058});
  for (int i = 0; i < kLinhasDeFiltro; ++i)
    h.addLabel(QStringLiteral("ppLabelFiltro%1").arg(i + 1), QString(), {4.763, 8.9 + 4.5 * i, 270, 4.0}, b9);
  h.addLine("ppLine2", {0, 8.5 + 4.5 * kLinhasDeFiltro + 0.5, 284.692, 1.058});
}

void RodapeDePagina(Report& r) {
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

void MostraFiltros(Report& r, const QStringList& filtros) {
  // value(i) is empty past the list's end, so with two filters labels 3 to 5 are cleared of any
  // earlier text; filters beyond kLinhasDeFiltro are not shown.
  for (int i = 0; i < kLinhasDeFiltro; ++i)
    r.find<Label>(QStringLiteral("ppLabelFiltro%1").arg(i + 1))->setCaption(filtros.value(i));
}

}  // namespace reports
