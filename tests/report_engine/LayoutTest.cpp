// The laid-out page model: band order and positions, group breaks and sums,
// keep-together and header reprint, sections with their own page numbers
// and columns, the blank page of a report without data, band events.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>

#include "platform/Errors.h"
#include "platform/FormatSettings.h"
#include "report_engine/FontSet.h"
#include "report_engine/Generator.h"
#include "report_engine/TextFormat.h"
#include "tests/report_engine/ReportFixture.h"

using namespace report;
using rpt_test::findText;
using rpt_test::ReportFixture;
using rpt_test::texts;

namespace {

platform::FormatSettings brazilian() {
  platform::FormatSettings s;
  s.decimalSeparator = ',';
  s.thousandSeparator = '.';
  return s;
}

// Page index and y of the group header that shows a product.
std::pair<int, Micro> headerOf(const std::vector<Page>& pages, const QString& product) {
  for (int p = 0; p < static_cast<int>(pages.size()); ++p)
    for (const Item& item : pages[p].items)
      if (item.kind == ItemKind::Text && item.x == 40000 && pages[p].textOf(item) == product) return {p, item.y};
  return {-1, 0};
}

}  // namespace

TEST(Layout, BandsPrintInOrderAtTheirPositions) {
  platform::ScopedFormatSettings fmt(brazilian());
  ReportFixture fx;
  fx.addRows({{"A", "A1", 1.5}, {"A", "A2", 2}, {"B", "B1", 1}});
  auto pages = fx.run();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(texts(pages[0]), (QStringList{"HDR", "Produto", "A", "A1", "A2", "Total", "3,50", "Produto", "B", "B1",
                                          "Total", "1,00", "Pagina", "1"}));
  const Page& p = pages[0];
  EXPECT_EQ(p.width, 297000);
  EXPECT_EQ(p.height, 210000);
  EXPECT_EQ(findText(p, "HDR")->y, 10000);
  EXPECT_EQ(findText(p, "A")->y, 30000);
  EXPECT_EQ(findText(p, "A")->x, 40000);
  EXPECT_EQ(findText(p, "A1")->y, 40000);
  EXPECT_EQ(findText(p, "A2")->y, 50000);
  EXPECT_EQ(findText(p, "3,50")->y, 60000);
  EXPECT_EQ(findText(p, "B")->y, 70000);
  EXPECT_EQ(findText(p, "Pagina")->y, 190000);  // bottom of the page, above the margin
}

TEST(Layout, GroupBreaksWheneverTheValueDiffersFromThePreviousRow) {
  platform::ScopedFormatSettings fmt(brazilian());
  ReportFixture fx;
  fx.addRows({{"A", "r1", 1}, {"A", "r2", 2}, {"B", "r3", 4}, {"A", "r4", 8}});
  auto pages = fx.run();
  ASSERT_EQ(pages.size(), 1u);
  QStringList headers, totals;
  for (const Item& item : pages[0].items) {
    if (item.kind != ItemKind::Text) continue;
    if (item.x == 40000 && item.y != 190000) (pages[0].textOf(item).contains(',') ? totals : headers)
        << pages[0].textOf(item).toString();
  }
  EXPECT_EQ(headers, (QStringList{"A", "B", "A"}));
  EXPECT_EQ(totals, (QStringList{"3,00", "4,00", "8,00"}));  // each sum restarts with its group
  ASSERT_EQ(pages[0].outline.size(), 3u);
  EXPECT_EQ(pages[0].outline[0].title, "A");
  EXPECT_EQ(pages[0].outline[1].title, "B");
  EXPECT_EQ(pages[0].outline[2].title, "A");
  EXPECT_EQ(pages[0].outline[1].y, findText(pages[0], "B")->y);
}

TEST(Layout, GroupStartsWhereItFitsAndItsHeaderNeverStandsAlone) {
  struct Case {
    const char* what;
    int first, second;
    bool keepTogether;
    int page;
    Micro y;
  };
  const Case cases[] = {
      {"kept together: moved to the next page", 10, 3, true, 1, 30000},
      {"not kept together: split", 10, 3, false, 0, 150000},
      {"too big for any page: starts where it is", 10, 20, true, 0, 150000},
      {"room for the header alone: next page", 13, 1, false, 1, 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportFixture fx;
    fx.group->setKeepTogether(c.keepTogether);
    fx.addGroup("X", c.first);
    fx.addGroup("Y", c.second);
    auto pages = fx.run();
    EXPECT_EQ(headerOf(pages, "Y"), std::make_pair(c.page, c.y));
  }
}

TEST(Layout, GroupHeaderPrintsAgainOnEachContinuationPage) {
  ReportFixture fx;
  fx.addGroup("X", 20);
  auto pages = fx.run();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(findText(pages[0], "X15")->y, 180000);
  EXPECT_EQ(texts(pages[1]), (QStringList{"HDR", "Produto", "X", "X16", "X17", "X18", "X19", "X20", "Total", "20.00",
                                          "Pagina", "2"}));
  EXPECT_EQ(findText(pages[1], "X")->y, 30000);
  EXPECT_EQ(pages[0].outline.size(), 1u);
  EXPECT_TRUE(pages[1].outline.empty());  // one outline entry per group, where it starts
}

TEST(Layout, SectionPrintsOnItsOwnPagesInColumnsAndIsSkippedWhenEmpty) {
  ReportFixture fx;
  fx.boxesPerProduct = {{"A", 9}, {"B", 0}, {"C", 3}};
  fx.addRows({{"A", "A1"}, {"A", "A2"}, {"B", "B1"}, {"C", "C1"}});
  auto pages = fx.run();
  ASSERT_EQ(pages.size(), 4u);
  std::vector<std::pair<int, int>> numbering;
  for (const Page& p : pages) numbering.push_back({p.section, p.pageNumber});
  EXPECT_EQ(numbering, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {0, 2}, {2, 1}}));

  EXPECT_EQ(texts(pages[0]).mid(0, 7), (QStringList{"HDR", "Produto", "A", "A1", "A2", "Total", "2.00"}));
  // Nine boxes, across then down: odd boxes in the left column, even ones
  // in the right, five lines below the section's title.
  const Page& s = pages[1];
  EXPECT_EQ(texts(s), (QStringList{"Caixas", "A-1", "A-2", "A-3", "A-4", "A-5", "A-6", "A-7", "A-8", "A-9", "Pagina",
                                   "1"}));
  EXPECT_EQ(findText(s, "Caixas")->y, 5000);
  for (int i = 1; i <= 9; ++i) {
    SCOPED_TRACE(i);
    const Item* box = findText(s, QStringLiteral("A-%1").arg(i));
    EXPECT_EQ(box->x, i % 2 == 1 ? 12000 : 152000);
    EXPECT_EQ(box->y, 15000 + (i - 1) / 2 * 5000);
  }
  EXPECT_EQ(findText(s, "Pagina")->y, 195000);
  // B has no boxes: no section, C follows on the same main page.
  EXPECT_EQ(texts(pages[2]), (QStringList{"HDR", "Produto", "B", "B1", "Total", "1.00", "Produto", "C", "C1", "Total",
                                          "1.00", "Pagina", "2"}));
  EXPECT_EQ(texts(pages[3]), (QStringList{"Caixas", "C-1", "C-2", "C-3", "Pagina", "1"}));
}

// Groups A and B list the same boxes, C others, D the same as A and B
// again. A section repeating a recent one gives the pages a fresh layout
// gives (a band event in the section forces one), numbered from 1 under
// its own section index, and recognisable as a repeat by their drawing
// numbers.
TEST(Layout, SectionRepeatingThePreviousOneGivesTheSamePages) {
  auto build = [](ReportFixture& fx, bool withSectionEvent) {
    fx.report.findBand("gf")->beforePrint = [&fx](Band&) {
      fx.boxes.clear();
      const bool other = fx.report.pipeline()->value("PRODUTO").toText() == "C";
      for (int i = 1; i <= 150; ++i) fx.boxes.addRow({QStringLiteral("%1-%2").arg(other ? "C" : "X").arg(i)});
    };
    if (withSectionEvent) fx.section->child().band(BandKind::Detail)->beforePrint = [](Band&) {};
    fx.addRows({{"A", "A1"}, {"B", "B1"}, {"C", "C1"}, {"D", "D1"}});
  };
  ReportFixture reused, fresh;
  build(reused, false);
  build(fresh, true);
  const auto pages = reused.run();
  EXPECT_EQ(pages, fresh.run());

  std::vector<std::vector<const Page*>> sections(5);
  for (const Page& p : pages) sections[p.section].push_back(&p);
  ASSERT_EQ(sections[1].size(), 3u);
  ASSERT_EQ(sections[2].size(), 3u);
  ASSERT_EQ(sections[4].size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sections[1][i]->pageNumber, i + 1);
    EXPECT_EQ(texts(*sections[2][i]), texts(*sections[1][i]));
    EXPECT_EQ(texts(*sections[4][i]), texts(*sections[1][i]));  // D repeats B's, though C came between
    EXPECT_EQ(sections[2][i]->items, sections[1][i]->items);
    EXPECT_NE(texts(*sections[3][i]), texts(*sections[1][i]));
    EXPECT_NE(sections[1][i]->drawing, 0u);
    EXPECT_EQ(sections[2][i]->drawing, sections[1][i]->drawing);
    EXPECT_EQ(sections[4][i]->drawing, sections[1][i]->drawing);
    EXPECT_NE(sections[3][i]->drawing, sections[1][i]->drawing);
  }
  for (const Page& p : fresh.run()) EXPECT_EQ(p.drawing, 0u);
  EXPECT_TRUE(findText(*sections[3][0], "C-1"));
  EXPECT_TRUE(findText(*sections[2][2], "X-150"));
}

// Box rows with a token of their own, as a client data set gives one for
// a load it vouches for.
struct VouchedRows : MemoryPipeline {
  VouchedRows() : MemoryPipeline({"CAIXA"}) {}
  std::shared_ptr<const void> token;
  std::shared_ptr<const void> rowsToken() const override { return token; }
};

// A section whose pipeline gives the token that a recent section's rows had
// repeats that section without reading its rows (here the pipeline gives
// other rows under the same token, which a real one never does), and
// leaves the pipeline past its last record as reading does. Rows without a
// token, or under a token let go, are read.
TEST(Layout, SectionVouchedForByARecentTokenRepeatsItWithoutReadingItsRows) {
  ReportFixture fx;
  VouchedRows rows;
  fx.section->child().setPipeline(&rows);
  const std::shared_ptr<const void> kept = std::make_shared<int>(1);
  struct Load {
    const char* boxes;
    std::shared_ptr<const void> token;
  };
  const std::map<QString, Load> loads = {
      {"A", {"A", kept}},                     // read, and remembered by its token
      {"B", {"B", kept}},                     // A's token: A's pages
      {"C", {"A", nullptr}},                  // no token: read, equal to A's
      {"D", {"D", std::make_shared<int>(2)}}, // another token: read
      {"E", {"E", nullptr}},
  };
  std::vector<bool> pastTheEnd;
  fx.report.findBand("gf")->beforePrint = [&](Band&) {
    const Load& load = loads.at(fx.data.value("PRODUTO").toText());
    if (rows.recordCount() > 0) pastTheEnd.push_back(rows.eof());
    rows.clear();
    for (int i = 1; i <= 3; ++i) rows.addRow({QStringLiteral("%1-%2").arg(load.boxes).arg(i)});
    rows.token = load.token;
  };
  fx.addRows({{"A", "A1"}, {"B", "B1"}, {"C", "C1"}, {"D", "D1"}, {"E", "E1"}});
  std::vector<QString> firstBox(6);
  std::vector<std::uint64_t> drawing(6);
  for (const Page& p : fx.run())
    if (p.section > 0) {
      firstBox[p.section] = texts(p).value(1);
      drawing[p.section] = p.drawing;
    }
  EXPECT_EQ(firstBox, (std::vector<QString>{"", "A-1", "A-1", "A-1", "D-1", "E-1"}));
  EXPECT_EQ(drawing[2], drawing[1]);
  EXPECT_EQ(drawing[3], drawing[1]);
  EXPECT_NE(drawing[4], drawing[1]);
  EXPECT_EQ(pastTheEnd, (std::vector<bool>{true, true, true, true}));

  // A token let go vouches for nothing, whatever comes at its address.
  ReportFixture again;
  VouchedRows later;
  again.section->child().setPipeline(&later);
  int group = 0;
  again.report.findBand("gf")->beforePrint = [&](Band&) {
    later.clear();
    later.addRow({QStringLiteral("G%1").arg(++group)});
    // The token's object freed first (a weak reference keeps only the
    // control block), so that the next one likely takes its address.
    later.token.reset();
    later.token = std::shared_ptr<const void>(new int(group));
  };
  again.addRows({{"A", "A1"}, {"B", "B1"}});
  QStringList boxes;
  for (const Page& p : again.run())
    if (p.section > 0) boxes << texts(p).value(1);
  EXPECT_EQ(boxes, (QStringList{"G1", "G2"}));
}

// A section whose rows repeat still prints afresh what differs per group:
// a value of the main report's data, or its definition changed by the
// group footer's event.
TEST(Layout, SectionWithRepeatedRowsStillShowsWhatDiffersPerGroup) {
  struct Case {
    const char* name;
    std::function<void(ReportFixture&)> setUp;
  };
  const Case cases[] = {
      {"a field of the main report's data",
       [](ReportFixture& fx) {
         fx.section->child().band(BandKind::PageFooter)->addDataText("product", "PRODUTO", {100, 0, 20, 5}, FontSpec{})
             .setPipeline(&fx.data);
         fx.report.findBand("gf")->beforePrint = [&fx](Band&) { fx.loadBoxes("same"); };
       }},
      {"a caption set by the footer's event",
       [](ReportFixture& fx) {
         auto& caption = fx.section->child().band(BandKind::PageFooter)->addLabel("product", "", {100, 0, 20, 5},
                                                                                  FontSpec{});
         fx.report.findBand("gf")->beforePrint = [&fx, &caption](Band&) {
           caption.setCaption(fx.data.value("PRODUTO").toText());
           fx.loadBoxes("same");
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportFixture fx;
    fx.boxesPerProduct = {{"same", 3}};
    c.setUp(fx);
    fx.addRows({{"A", "A1"}, {"B", "B1"}});
    QStringList products;
    for (const Page& p : fx.run())
      if (p.section > 0) products << texts(p).filter(QRegularExpression("^[AB]$"));
    EXPECT_EQ(products, (QStringList{"A", "B"}));
  }
}

TEST(Layout, ReportWithoutDataIsOneBlankPage) {
  ReportFixture fx;
  auto pages = fx.run();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].items.empty());
  EXPECT_EQ(pages[0].width, 297000);
  EXPECT_EQ(fx.reportEvents, 1);
}

TEST(Layout, TextsAreMeasuredWithArialMetrics) {
  FontSpec f;
  f.sizePt = 8;
  ReportFixture fx;
  fx.report.band(BandKind::Detail)->addLabel("kg", "Kg", {100, 0, 10, 3}, f, Alignment::Right);
  fx.addRows({{"A", "x"}});
  const auto pages = fx.run();
  const Item* kg = findText(pages[0], "Kg");
  ASSERT_TRUE(kg);
  // The width the definition was drawn with, and the right edge kept.
  EXPECT_NEAR(toMm(kg->w), 3.44, 0.05);
  EXPECT_EQ(kg->x + kg->w, 120000);  // band origin on the 10 mm margin
}

// A text wider than its box keeps the characters that reach into the box
// (at its start, end or middle by alignment); the one the edge cuts is kept
// and drawn cut, so a field a hair too narrow loses no character.
TEST(Layout, TextsWiderThanTheirBoxKeepEveryCharacterThatReachesIntoIt) {
  struct Case {
    const char* text;
    double widthMm;
    Alignment align;
    const char* shown;
    bool drawnCut;  // wider than the box, so painters clip it
  } cases[] = {
      {"ABCDEFGHIJ", 5, Alignment::Left, "ABC", true},
      {"ABCDEFGHIJ", 5, Alignment::Right, "GHIJ", true},
      {"ABCDEFGHIJ", 5, Alignment::Center, "DEF", true},
      // The state column of the traceability report: 4.498 mm at 8 points,
      // where "MG" is 4.55 mm wide.
      {"MG", 4.498, Alignment::Left, "MG", true},
      {"AB", 5, Alignment::Left, "AB", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.widthMm) + " mm, shown " + c.shown);
    FontSpec f;
    f.sizePt = 8;
    ReportFixture fx;
    fx.report.band(BandKind::Detail)->addDataText("cut", "NOME", {150, 0, c.widthMm, 3}, f, c.align);
    fx.addRows({{"A", c.text}});
    const Page page = fx.run()[0];
    // The field under test, beside the fixture's own name field.
    const Item* item = nullptr;
    for (const Item& i : page.items)
      if (i.kind == ItemKind::Text && i.x == 160000) item = &i;
    ASSERT_TRUE(item);
    EXPECT_EQ(page.textOf(*item), QString(c.shown));
    EXPECT_EQ(item->w, fromMm(c.widthMm));
    EXPECT_EQ(item->textWidth > item->w, c.drawnCut);
  }
}

TEST(Layout, EventsRunBeforeTheirBandAndMayHideComponents) {
  ReportFixture fx;
  int headerEvents = 0;
  Band& header = *fx.report.band(BandKind::PageHeader);
  header.beforePrint = [&](Band& b) { b.findComponent("title")->setVisible(++headerEvents == 1); };
  fx.addGroup("X", 20);
  auto pages = fx.run();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(findText(pages[0], "HDR"));
  EXPECT_FALSE(findText(pages[1], "HDR"));
  EXPECT_EQ(headerEvents, 2);
  EXPECT_EQ(fx.reportEvents, 1);
  fx.run();
  EXPECT_EQ(fx.reportEvents, 2);  // once per generation
}

TEST(Layout, ErrorsDuringGenerationReachTheCaller) {
  struct Case {
    const char* what;
    std::function<void(ReportFixture&)> breakIt;
    QString message;
  };
  const Case cases[] = {
      {"band event", [](ReportFixture& fx) { fx.group->footer().beforePrint = [](Band&) { throw platform::Error("boom"); }; },
       "boom"},
      {"unknown break field", [](ReportFixture& fx) { fx.group->setBreakField("NOPE"); }, "Field 'NOPE' not found"},
      {"unknown data field",
       [](ReportFixture& fx) { fx.report.find<DataText>("name")->setFieldName("NOPE"); }, "Field 'NOPE' not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportFixture fx;
    fx.addGroup("X", 3);
    c.breakIt(fx);
    try {
      fx.run();
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

TEST(Layout, PagedGenerationResumesAfterAnotherGenerationUsedThePipelines) {
  // A viewer generates two pages (stopping inside the first section), the
  // report is printed meanwhile (which loads the last group's boxes), then
  // the viewer goes on: its pages match an uninterrupted generation.
  ReportFixture fx;
  fx.report.setFixedPrintTime(platform::DateTime(45000.5));
  fx.boxesPerProduct = {{"A", 100}, {"B", 2}};
  fx.addGroup("A", 2);
  fx.addGroup("B", 1);
  auto straight = fx.run();
  ASSERT_EQ(straight.size(), 5u);

  FontSet fonts;
  Generator paged(fx.report, fonts);
  std::vector<Page> pages(2);
  ASSERT_TRUE(paged.next(pages[0]));
  ASSERT_TRUE(paged.next(pages[1]));
  fx.run();
  Page p;
  while (paged.next(p)) pages.push_back(p);
  ASSERT_EQ(pages.size(), straight.size());
  for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_TRUE(pages[i] == straight[i]) << "page " << i + 1;
}

TEST(Layout, ValuesPrintInTheModuleFormats) {
  platform::ScopedFormatSettings fmt(brazilian());
  const platform::DateTime day = platform::DateTime::fromDate(QDate(2024, 3, 5));
  const platform::DateTime moment = platform::DateTime::fromDateAndTime(QDate(2024, 3, 5), QTime(14, 30, 0));
  struct Case {
    platform::Value value;
    QString format;
    QString text;
  };
  const Case cases[] = {
      {1234.5, "#,0.00;-#,0.00", "1.234,50"},
      {-1234.5, "#,0.00;-#,0.00", "-1.234,50"},
      {0.5, "", "0,5"},
      {std::int64_t(42), "", "42"},
      {day, "", "05/03/2024"},
      {moment, "", "05/03/2024 14:30:00"},
      {"texto", "", "texto"},
      {platform::Value(), "#,0.00", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(formatValue(c.value, c.format), c.text) << qPrintable(c.value.toText());

  // The print date and time: the module's short date and the time format.
  ReportFixture fx;
  FontSpec f;
  f.sizePt = 8;
  fx.report.band(BandKind::PageFooter)->addSystemValue("now", SystemValueKind::PrintDateTime, {100, 0, 30, 5}, f);
  fx.report.setFixedPrintTime(moment);
  fx.addGroup("A", 1);
  EXPECT_TRUE(findText(fx.run()[0], "05/03/2024 14:30:00"));
}

TEST(Layout, DynamicBandGrowsWithItsContentButNotWithItsSection) {
  const struct {
    const char* what;
    std::function<void(Band&)> change;
    Micro height;
  } cases[] = {
      {"content within the design height", [](Band&) {}, 10000},
      {"a label below it", [](Band& b) { b.addLabel("low", "x", {100, 12, 10, 3}, FontSpec()); }, 15000},
      {"a hidden label below it",
       [](Band& b) { b.addLabel("low", "x", {100, 12, 10, 3}, FontSpec()).setVisible(false); }, 10000},
      {"the section reaching below it", [](Band& b) { b.findComponent("boxes")->setBounds({0, 8, 277, 20}); }, 10000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReportFixture fx;
    Band& footer = fx.group->footer();
    footer.setHeightMode(HeightMode::Dynamic);
    c.change(footer);
    fx.addRows({{"A", "A1"}, {"B", "B1"}});
    auto pages = fx.run();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(headerOf(pages, "B").second - findText(pages[0], "Total")->y, c.height);
  }
}

// A count breaks the pages as the generation does, sections and repeated
// sections included, but draws nothing.
TEST(Layout, CountGivesThePagesOfTheGenerationEmpty) {
  ReportFixture fx;
  fx.report.setFixedPrintTime(platform::DateTime(45000.5));
  fx.boxesPerProduct = {{"A", 100}, {"B", 2}, {"C", 100}};
  fx.addGroup("A", 20);
  fx.addGroup("B", 1);
  fx.addGroup("C", 3);
  fx.addGroup("A", 2);
  const auto pages = fx.run();
  FontSet fonts;
  Generator count(fx.report, fonts, Generator::Output::Count);
  std::vector<Page> counted;
  while (const Page* p = count.next()) counted.push_back(*p);
  ASSERT_EQ(counted.size(), pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(counted[i].pageNumber, pages[i].pageNumber);
    EXPECT_EQ(counted[i].section, pages[i].section);
    EXPECT_EQ(counted[i].width, pages[i].width);
    EXPECT_TRUE(counted[i].items.empty());
  }
}
