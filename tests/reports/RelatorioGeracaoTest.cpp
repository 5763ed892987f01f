// How the traceability report generates: the group footer at its design
// height with the box section on pages of its own, the box query once per
// group and generation even when generations interleave, and a failing box
// query ending the generation with the pages made so far kept.
#include <gtest/gtest.h>

#include "platform_ui/UiServices.h"
#include "report_engine/FontSet.h"
#include "report_engine/Generator.h"
#include "report_engine/PageViewer.h"
#include "tests/reports/RelatorioFixture.h"
#include "tests/support/RecordingUi.h"

using namespace report;
using reports_test::RelatorioFixture;
using reports_test::textoNaPagina;

namespace {

// Slaughter order A, A, B, A: three groups, of orders 100, 300 and 200.
void tresGrupos(RelatorioFixture& fx) {
  fx.abre({{501, 1, 100}, {501, 2, 100}, {502, 3, 300}, {501, 4, 200}});
}

// The y of the n-th text item (from 0) with this text.
Micro yDo(const Page& page, const QString& text, int n = 0) {
  for (const Item& i : page.items)
    if (i.kind == ItemKind::Text && page.textOf(i) == text && n-- == 0) return i.y;
  return -1;
}

}  // namespace

TEST(RelatorioGeracao, GroupFooterKeepsItsDesignHeightAndTheSectionPrintsOnItsOwnPages) {
  RelatorioFixture fx;
  fx.caixas[100] = {1};
  tresGrupos(fx);
  const auto pages = fx.gera();
  ASSERT_EQ(pages.size(), 3u);  // group of order 100, its section, then B and A (order 200 has no boxes)

  // After B's footer (its total 1.588 mm below the band's top), A's header
  // ("Produto" 1.323 mm below its top) follows 15.61 mm down: the footer's
  // design height, with nothing of the section in it.
  const Page& main = pages[2];
  const Micro footerTop = yDo(main, "Total Produto:", 0) - fromMm(1.588);
  const Micro nextHeaderTop = yDo(main, "Produto", 1) - fromMm(1.323);
  EXPECT_EQ(nextHeaderTop - footerTop, fromMm(15.61));
  // The section went to its own page straight after the first footer.
  EXPECT_EQ(pages[1].section, 1);
  EXPECT_TRUE(textoNaPagina(pages[1], "Rastreabilidade Camara"));
}

TEST(RelatorioGeracao, BoxQueryRunsOncePerGroupAndGenerationWhenGenerationsInterleave) {
  RelatorioFixture fx;
  for (int i = 1; i <= 100; ++i) fx.caixas[100].push_back(i);  // a section of two pages
  fx.caixas[200] = {201, 202};
  tresGrupos(fx);
  const auto straight = fx.gera();
  ASSERT_EQ(straight.size(), 5u);
  ASSERT_EQ(fx.execucoesCaixas(), 3);

  // A preview stops inside the first section; a print runs the whole report
  // (loading other orders' boxes) before the preview goes on.
  FontSet fonts;
  Generator preview(fx.relatorio->ppRelatorio, fonts);
  std::vector<Page> pages(2);
  ASSERT_TRUE(preview.next(pages[0]));
  ASSERT_TRUE(preview.next(pages[1]));
  fx.gera();
  Page p;
  while (preview.next(p)) pages.push_back(p);

  ASSERT_EQ(pages.size(), straight.size());
  for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_TRUE(pages[i] == straight[i]) << "page " << i + 1;
  EXPECT_EQ(fx.execucoesCaixas(), 9);
  EXPECT_EQ(fx.bindsCaixas(), (std::vector<std::pair<double, double>>{
                                  {100, 0}, {300, 0}, {200, 0}, {100, 0}, {100, 0}, {300, 0}, {200, 0}, {300, 0}, {200, 0}}));
}

TEST(RelatorioGeracao, FailingBoxQueryEndsTheGenerationAndThePreviewKeepsItsPages) {
  testing_support::RecordingUi ui;
  RelatorioFixture fx;
  fx.caixas[100] = {1, 2};
  fx.ordemQueFalha = 200;
  tresGrupos(fx);

  PageViewer viewer;
  viewer.setReport(&fx.relatorio->ppRelatorio);
  ASSERT_TRUE(platform::runGuarded([&] { viewer.generate(); }));
  EXPECT_FALSE(platform::runGuarded([&] { viewer.lastPage(); }));

  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
  EXPECT_EQ(ui.messages[0].text, "ORA-03113: end-of-file on communication channel");
  // The first page and the first section were made before the third group's
  // footer failed; they stay, and the generation is over.
  EXPECT_EQ(viewer.pageCount(), 2);
  EXPECT_TRUE(viewer.pageCountKnown());
  viewer.gotoPage(2);
  EXPECT_EQ(viewer.absolutePageNo(), 2);
  EXPECT_FALSE(viewer.renderCurrentPage().isNull());

  // The next generation runs again from the start.
  fx.ordemQueFalha = -1;
  EXPECT_TRUE(platform::runGuarded([&] { viewer.generate(); viewer.lastPage(); }));
  EXPECT_EQ(viewer.pageCount(), 3);
}
