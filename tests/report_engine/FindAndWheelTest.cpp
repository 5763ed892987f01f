// The page viewer's find (matching, wrapping round the report, generating
// pages as it goes, progress and stop, highlights) and its mouse wheel
// (scrolling, turning pages, Ctrl+wheel zoom), with real wheel events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include "report_engine/PageStore.h"
#include "report_engine/PageViewer.h"
#include "report_engine/TextSearch.h"
#include "tests/report_engine/ReportFixture.h"

using namespace report;
using rpt_test::ReportFixture;

namespace {

// Twelve single-page groups A to L; group G holds "João Conceição", so
// that name stands on page 7 only.
struct TwelvePages : ReportFixture {
  PageViewer viewer;
  TwelvePages() {
    for (int g = 0; g < 12; ++g) {
      const QString product(QChar('A' + g));
      addGroup(product, g == 6 ? 13 : 14);
      if (g == 6) addRows({{product, "João Conceição"}});
    }
    report.setFixedPrintTime(platform::DateTime(45000));
    viewer.resize(900, 400);
    viewer.setReport(&report);
    viewer.show();
    viewer.generate();
  }
};

void wheel(PageViewer& viewer, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           QPointF at = QPointF(400, 150)) {
  QWidget* target = viewer.viewport();
  QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

}  // namespace

TEST(TextMatcher, IgnoresCaseAndAccentsItemByItem) {
  Page page;
  page.addText(0, Alignment::Left, 0, 0, 1000, 1000, 1000, u"João Conceição");
  page.addLine(0, 0, 10, 10, 1, 0);
  page.addText(0, Alignment::Left, 0, 0, 1000, 1000, 1000, u"CONCEIÇÃO, conceicao");
  page.addText(0, Alignment::Left, 0, 0, 1000, 1000, 1000, u"Linha\tcom tab");
  page.addText(0, Alignment::Left, 0, 0, 1000, 1000, 1000, u"\u01D6 한국");
  struct Case {
    QString text;
    std::vector<TextOccurrence> occurrences;
  };
  const Case cases[] = {
      {"conceicao", {{0, 5, 9}, {2, 0, 9}, {2, 11, 9}}},
      {"CONCEIÇÃO", {{0, 5, 9}, {2, 0, 9}, {2, 11, 9}}},
      {"joao c", {{0, 0, 6}}},
      {"linha com", {{3, 0, 9}}},           // the tab prints, and matches, as a blank
      {"Conceição CONCEIÇÃO", {}},         // never across two items
      {"u", {{4, 0, 1}}},                   // ǖ: an accent on an accent
      {"하", {}},                           // a syllable is not an accented letter
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(TextMatcher(c.text).find(page), c.occurrences);
  }
}

// The viewer's cache searches a page it keeps only compressed in its
// encoded texts, with the hits the page itself gives; the pages of a
// repeated section, stored once, come back each with its own section.
TEST(PageStore, SearchesAStoredPageAsThePageItself) {
  Page page;
  page.addText(0, Alignment::Left, 0, 0, 1000, 1000, 1000, u"João Conceição");
  page.addRect(0, 0, 10, 10, true, 0, 1, 0);
  page.addText(0, Alignment::Left, 0, 0, 1000, 1000, 1000, u"CONCEIÇÃO, conceicao");
  page.addText(0, Alignment::Left, 0, 0, 1000, 1000, 1000, u"Linha\tcom tab \U0001F600 € fim");
  page.fonts.push_back(FontSpec{});
  page.width = fromMm(297);
  page.height = fromMm(210);
  page.section = 1;
  page.drawing = 5;
  // Pages enough to have page 0 compressed, in a batch with others, and
  // out of the pages kept decoded.
  Page filler;
  filler.width = page.width;
  filler.height = page.height;
  filler.fonts.push_back(FontSpec{});
  filler.addText(0, Alignment::Left, 0, 0, 1000, 1000, 1000, QString(5000, u'x'));
  PageStore store;
  store.add(page);
  for (int i = 0; i < 30; ++i) store.add(filler);
  Page repeat = page;
  repeat.section = 2;
  store.add(repeat);
  for (int i = 0; i < 30; ++i) store.add(filler);
  for (const char* text : {"conceicao", "joao c", "linha com", "fim", "tab \U0001F600", "nada"}) {
    SCOPED_TRACE(text);
    const TextMatcher matcher{QString::fromUtf8(text)};
    EXPECT_EQ(store.find(0, matcher), matcher.find(page));
    EXPECT_EQ(store.find(31, matcher), matcher.find(page));
  }
  EXPECT_EQ(store.find(0, TextMatcher("conceicao")).size(), 3u);
  EXPECT_TRUE(store.page(0) == page);
  EXPECT_EQ(store.page(0).section, 1);
  EXPECT_TRUE(store.page(31) == repeat);
  EXPECT_EQ(store.page(31).section, 2);
  EXPECT_TRUE(store.page(45) == filler);
}

TEST(PageViewerFind, FindsTheTextOnAPageNotYetGeneratedAndShowsIt) {
  TwelvePages fx;
  ASSERT_EQ(fx.viewer.pageCount(), 1);
  std::vector<int> progress;
  auto hit = fx.viewer.find("conceicao", false, [&](int page, int, bool) {
    progress.push_back(page);
    return true;
  }, 0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->page, 7);
  EXPECT_EQ(fx.viewer.absolutePageNo(), 7);
  EXPECT_LT(fx.viewer.pageCount(), 12);  // generated only as far as needed
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  // The box is the matched characters of the row's text.
  EXPECT_NEAR(hit->boxMm.top(), 30 + 10 + 13 * 10, 0.01);  // under the group header and 13 rows
  EXPECT_GT(hit->boxMm.left(), 10);
  EXPECT_LT(hit->boxMm.width(), 20);
  ASSERT_EQ(fx.viewer.pageHits().size(), 1u);
  EXPECT_EQ(fx.viewer.pageHits()[0].boxMm, hit->boxMm);

  // The only hit again, round the report; the page count is known then.
  auto again = fx.viewer.find("conceicao");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->page, 7);
  EXPECT_TRUE(fx.viewer.pageCountKnown());

  // Nowhere: nothing, and the page stays.
  fx.viewer.gotoPage(3);
  EXPECT_FALSE(fx.viewer.find("Maria"));
  EXPECT_EQ(fx.viewer.absolutePageNo(), 3);
  EXPECT_EQ(fx.viewer.status(), "Página 3 de 12");
  EXPECT_TRUE(fx.viewer.pageHits().empty());
}

TEST(PageViewerFind, StepsForwardAndBackwardThroughTheHitsAndRoundTheEnds) {
  TwelvePages fx;
  // "L1" stands on the last page only, in L1 and L10 to L14; "A1" on the
  // first only, in A1 and A10 to A14.
  using Place = std::pair<int, int>;  // page, item
  auto place = [](const std::optional<PageViewer::FindHit>& hit) {
    return hit ? Place{hit->page, hit->item} : Place{0, -1};
  };
  // Backwards from the top of page 1: round to the last page, its hits
  // from last to first, then round again.
  std::vector<Place> back;
  for (int i = 0; i < 7; ++i) back.push_back(place(fx.viewer.find("l1", true)));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i].first, 12);
  for (int i = 1; i < 6; ++i) EXPECT_LT(back[i].second, back[i - 1].second);
  EXPECT_EQ(back[6], back[0]);
  // Forwards past the report's last hit: round to its first.
  EXPECT_EQ(place(fx.viewer.find("l1")), back[5]);
  // Forwards from the top of the page shown, round to page 1, then on.
  const Place first = place(fx.viewer.find("a1"));
  const Place second = place(fx.viewer.find("a1"));
  EXPECT_EQ(first.first, 1);
  EXPECT_EQ(second.first, 1);
  EXPECT_GT(second.second, first.second);
  EXPECT_EQ(fx.viewer.pageHits().size(), 6u);
}

TEST(PageViewerFind, ProgressCanStopTheSearch) {
  TwelvePages fx;
  int calls = 0;
  auto hit = fx.viewer.find("conceicao", false, [&](int, int, bool) { return ++calls < 3; }, 0);
  EXPECT_FALSE(hit);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(fx.viewer.absolutePageNo(), 1);
  EXPECT_FALSE(fx.viewer.pageCountKnown());
}

TEST(PageViewerFind, HitsOfThePageShownAreHighlighted) {
  TwelvePages fx;
  fx.viewer.resize(900, 700);  // the whole page in view
  auto hit = fx.viewer.find("a1");
  ASSERT_TRUE(hit);
  const QImage shown = fx.viewer.viewport()->grab().toImage();
  const double ppm = fx.viewer.pixelsPerMm();
  const QPointF origin(fx.viewer.deadSpace() - fx.viewer.horizontalPosition(),
                       fx.viewer.deadSpace() - fx.viewer.verticalPosition());
  auto colourAt = [&](const PageViewer::FindHit& h) {
    // A point of the box between the glyphs' strokes: the top edge.
    QPointF p = origin + QPointF(h.boxMm.center().x(), h.boxMm.top() + 0.2) * ppm;
    return shown.pixelColor(p.toPoint());
  };
  const auto hits = fx.viewer.pageHits();
  ASSERT_EQ(hits.size(), 6u);
  for (const auto& h : hits) {
    QColor c = colourAt(h);
    EXPECT_GT(c.red(), 200);
    EXPECT_LT(c.blue(), 150) << "a hit is tinted";
  }
  // Elsewhere the page stays white.
  QPointF plain = origin + QPointF(hits[0].boxMm.center().x(), hits[0].boxMm.top() - 2) * ppm;
  EXPECT_EQ(shown.pixelColor(plain.toPoint()), QColor(Qt::white));
}

TEST(PageViewerWheel, ScrollsThenTurnsPagesAtTheEnds) {
  TwelvePages fx;
  PageViewer& v = fx.viewer;
  const int bottom = v.verticalRange() - v.clientHeight();
  ASSERT_GT(bottom, 100);
  wheel(v, -120);
  const int notch = v.verticalPosition();
  EXPECT_GT(notch, 0);
  EXPECT_EQ(v.absolutePageNo(), 1);
  while (v.verticalPosition() < bottom) wheel(v, -120);
  EXPECT_EQ(v.absolutePageNo(), 1);
  wheel(v, -60);  // half a notch against the bottom: not yet
  EXPECT_EQ(v.absolutePageNo(), 1);
  wheel(v, -60);
  EXPECT_EQ(v.absolutePageNo(), 2);
  EXPECT_EQ(v.verticalPosition(), 0);
  wheel(v, 120);  // at the top: back to the bottom of page 1
  EXPECT_EQ(v.absolutePageNo(), 1);
  EXPECT_EQ(v.verticalPosition(), bottom);
  wheel(v, 120);
  EXPECT_EQ(v.verticalPosition(), bottom - notch);
  v.firstPage();
  v.setVerticalPosition(0);
  wheel(v, 120);  // nothing before the first page
  EXPECT_EQ(v.absolutePageNo(), 1);
}

TEST(PageViewerWheel, CtrlWheelZoomsInStepsAroundThePointer) {
  TwelvePages fx;
  PageViewer& v = fx.viewer;
  const QPointF at(300, 200);
  auto pagePointAt = [&] {
    return (at - QPointF(v.deadSpace() - v.horizontalPosition(), v.deadSpace() - v.verticalPosition())) /
           v.pixelsPerMm();
  };
  const double pageWidth = v.pixelsPerMm();
  const QPointF before = pagePointAt();
  wheel(v, 120, Qt::ControlModifier, at);
  EXPECT_EQ(v.zoomSetting(), PageViewer::ZoomSetting::Percentage);
  EXPECT_GT(v.pixelsPerMm(), pageWidth);
  const QPointF after = pagePointAt();
  EXPECT_NEAR(after.x(), before.x(), 1.0 / v.pixelsPerMm());
  EXPECT_NEAR(after.y(), before.y(), 1.0 / v.pixelsPerMm());
  v.setZoomPercentage(100);
  wheel(v, 120, Qt::ControlModifier, at);
  EXPECT_EQ(v.zoomPercentage(), 125);
  wheel(v, -120, Qt::ControlModifier, at);
  wheel(v, -120, Qt::ControlModifier, at);
  EXPECT_EQ(v.zoomPercentage(), 75);
  EXPECT_EQ(v.absolutePageNo(), 1);  // zooming never turns the page
}
