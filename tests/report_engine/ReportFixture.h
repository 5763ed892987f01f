#pragma once
// A small report shaped like the product's: page header, one group per
// product with a weight total and a box section after each group, detail
// lines and a page footer with the page number. Bands are 10 mm high (the
// section's detail 5 mm) on a landscape A4 page with 10 mm margins, so a
// fresh page body holds 16 bands (200 - 20 - 10 = 160 mm, from 30 mm).
#include <QProcess>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "report_engine/MemoryPipeline.h"
#include "report_engine/PageSink.h"
#include "report_engine/Report.h"

namespace rpt_test {

struct Row {
  QString product;
  QString name;
  double weight = 1;
};

struct ReportFixture {
  report::MemoryPipeline data{{"PRODUTO", "NOME", "PESO"}};
  report::MemoryPipeline boxes{{"CAIXA"}};
  std::map<QString, int> boxesPerProduct;
  report::Report report{"rep"};
  report::Group* group = nullptr;
  report::SubReport* section = nullptr;
  int reportEvents = 0;

  ReportFixture() {
    using namespace report;
    FontSpec f;
    f.sizePt = 8;
    PageSetup& ps = report.pageSetup();
    ps.orientation = Orientation::Landscape;
    ps.marginLeftMm = ps.marginTopMm = ps.marginRightMm = ps.marginBottomMm = 10;
    report.setPipeline(&data);
    report.beforePrint = [this](Report&) { ++reportEvents; };
    Band& header = report.addBand(BandKind::PageHeader, "header", 20);
    header.addLabel("title", "HDR", {0, 0, 20, 5}, f);
    group = &report.addGroup("grp", "PRODUTO");
    group->header().setName("gh");
    group->header().setHeightMm(10);
    group->header().addLabel("ghLabel", "Produto", {0, 0, 20, 5}, f);
    group->header().addDataText("ghValue", "PRODUTO", {30, 0, 20, 5}, f);
    Band& detail = report.addBand(BandKind::Detail, "detail", 10);
    detail.addDataText("name", "NOME", {0, 0, 50, 5}, f);
    Band& footer = group->footer();
    footer.setName("gf");
    footer.setHeightMm(10);
    footer.addLabel("total", "Total", {0, 0, 20, 5}, f);
    auto& sum = footer.addSum("sum", "PESO", {30, 0, 20, 5}, f);
    sum.setDisplayFormat("#,0.00;-#,0.00");
    sum.setResetGroup(group);
    section = &footer.addSubReport("boxes", {0, 5, 277, 5});
    // Like the product's footer event: load the boxes of the group's product.
    footer.beforePrint = [this](Band&) { loadBoxes(report.pipeline()->value("PRODUTO").toText()); };
    Band& pageFooter = report.addBand(BandKind::PageFooter, "pf", 10);
    pageFooter.addLabel("pg", "Pagina", {200, 0, 20, 5}, f);
    pageFooter.addSystemValue("pgNo", SystemValueKind::PageNumber, {230, 0, 10, 5}, f, Alignment::Right);

    Report& child = section->child();
    PageSetup& cs = child.pageSetup();
    cs.orientation = Orientation::Landscape;
    cs.marginLeftMm = cs.marginRightMm = 10;
    cs.marginTopMm = cs.marginBottomMm = 5;
    child.setPipeline(&boxes);
    child.columns().count = 2;
    child.columns().widthMm = 130;
    child.columns().leftsMm = {10, 150};
    child.addBand(BandKind::Title, "st", 10).addLabel("stLabel", "Caixas", {0, 0, 30, 5}, f);
    child.addBand(BandKind::Detail, "sd", 5).addDataText("box", "CAIXA", {2, 0, 20, 5}, f);
    Band& sf = child.addBand(BandKind::PageFooter, "sf", 10);
    sf.addLabel("spg", "Pagina", {200, 0, 20, 5}, f);
    sf.addSystemValue("spgNo", SystemValueKind::PageNumber, {230, 0, 10, 5}, f, Alignment::Right);
  }

  void loadBoxes(const QString& product) {
    boxes.clear();
    int n = boxesPerProduct.count(product) ? boxesPerProduct[product] : 0;
    for (int i = 1; i <= n; ++i) boxes.addRow({QStringLiteral("%1-%2").arg(product).arg(i)});
  }

  void addRows(const std::vector<Row>& rows) {
    for (const Row& r : rows) data.addRow({r.product, r.name, r.weight});
  }
  // `count` rows of one product named <product>1, <product>2, ...
  void addGroup(const QString& product, int count) {
    for (int i = 1; i <= count; ++i) data.addRow({product, product + QString::number(i), 1.0});
  }

  std::vector<report::Page> run(report::PageRange range = {}) {
    report::PageCollector pages;
    report.generate(pages, range);
    return pages.pages;
  }
};

// The standard output of a program (pdftotext, pdffonts, ...).
inline QString runProgram(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Texts of a page in drawing order.
inline QStringList texts(const report::Page& page) { return page.texts(); }

// The first text item with this text, or nullptr.
inline const report::Item* findText(const report::Page& page, const QString& text) {
  for (const auto& item : page.items)
    if (item.kind == report::ItemKind::Text && page.textOf(item) == text) return &item;
  return nullptr;
}

}  // namespace rpt_test
