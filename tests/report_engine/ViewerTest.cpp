// The page viewer: pages generated on demand into the page cache, paging,
// zoom and scroll box, errors, printing from the viewer, archives.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "platform/Errors.h"
#include "report_engine/PageViewer.h"
#include "report_engine/PrintDialog.h"
#include "report_engine/ViewerDocument.h"
#include "tests/report_engine/ReportFixture.h"
#include "tests/support/PdfStructure.h"
#include "tests/support/RecordingUi.h"

using namespace report;
using rpt_test::ReportFixture;

namespace {

// Twelve single-page groups (fifteen rows each, no boxes).
struct TwelvePages : ReportFixture {
  // Goes up by one for each page begun, so the tests can tell how many pages were laid out, those
  // laid out only to be counted included.
  int headerEvents = 0;
  PageViewer viewer;
  TwelvePages() {
    // The groups are named A to L. The page numbers the tests expect, with 12 as the last, hold
    // only while each group fills exactly one page.
    for (int g = 0; g < 12; ++g) addGroup(QString(QChar('A' + g)), 14);
    report.band(BandKind::PageHeader)->beforePrint = [this](Band&) { ++headerEvents; };
    // A fixed time keeps separate generations alike; the print test compares an archived page with
    // one laid out afresh.
    report.setFixedPrintTime(platform::DateTime(45000));
    viewer.resize(800, 600);
    viewer.setReport(&report);
    viewer.show();
  }
};

}  // namespace

TEST(PageViewer, GenerateShowsTheFirstPageHavingLaidOutOnlyIt) {
  TwelvePages fx;
  // Both spies are attached after the constructor has set the report and shown the viewer, so they
  // count only what generate() emits.
  QSignalSpy pageChanged(&fx.viewer, &PageViewer::pageChanged);
  QSignalSpy statusChanged(&fx.viewer, &PageViewer::statusChanged);
  fx.viewer.generate();
  EXPECT_EQ(fx.viewer.absolutePageNo(), 1);
  EXPECT_EQ(fx.viewer.pageCount(), 1);
  // Until the end of the report is reached, pageCount() gives only the pages so far, and the
  // status leaves out the total.
  EXPECT_FALSE(fx.viewer.pageCountKnown());
  EXPECT_LE(fx.headerEvents, 2);  // page 1 ends when the next page begins
  EXPECT_EQ(fx.reportEvents, 1);
  EXPECT_EQ(fx.viewer.status(), "Página 1");
  EXPECT_EQ(pageChanged.count(), 1);
  EXPECT_GE(statusChanged.count(), 1);
  // The page is drawn: the image holds dark (text) pixels.
  QImage image = fx.viewer.renderCurrentPage();
  ASSERT_FALSE(image.isNull());
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 100;
  EXPECT_GT(dark, 50);
}

TEST(PageViewer, PagesThroughTheReportAndKeepsGeneratedPages) {
  TwelvePages fx;
  fx.viewer.generate();
  struct Step {
    std::function<void(PageViewer&)> action;
    int page;
    // The pageCount() expected after the action: the furthest page reached so far, so going back
    // from page 5 to page 4 leaves it at 5.
    int known;
  };
  // The steps share one viewer and each starts where the last one stopped, so their order matters.
  // Moves past either end stay on the nearest page: gotoPage(0) gives 1 and gotoPage(99) gives 12.
  const Step steps[] = {
      {[](PageViewer& v) { v.nextPage(); }, 2, 2},
      {[](PageViewer& v) { v.gotoPage(5); }, 5, 5},
      {[](PageViewer& v) { v.priorPage(); }, 4, 5},
      {[](PageViewer& v) { v.firstPage(); }, 1, 5},
      {[](PageViewer& v) { v.priorPage(); }, 1, 5},
      {[](PageViewer& v) { v.gotoPage(0); }, 1, 5},
      {[](PageViewer& v) { v.lastPage(); }, 12, 12},
      {[](PageViewer& v) { v.nextPage(); }, 12, 12},
      {[](PageViewer& v) { v.gotoPage(99); }, 12, 12},
      {[](PageViewer& v) { v.gotoPage(3); }, 3, 12},
  };
  for (const Step& s : steps) {
    s.action(fx.viewer);
    EXPECT_EQ(fx.viewer.absolutePageNo(), s.page);
    EXPECT_EQ(fx.viewer.pageCount(), s.known);
  }
  EXPECT_TRUE(fx.viewer.pageCountKnown());
  EXPECT_EQ(fx.viewer.status(), "Página 3 de 12");
  EXPECT_EQ(fx.headerEvents, 12);  // paging back did not lay pages out again
  EXPECT_EQ(fx.reportEvents, 1);
}

// Counting the pages ahead keeps none of them: the status soon says how
// many there are, and the pages shown are laid out only when asked for.
TEST(PageViewer, CountsThePagesWithoutKeepingThem) {
  TwelvePages fx;
  fx.viewer.generate();
  // Showing page 1 may already have begun page 2, so the count below is checked as an increase
  // over this value.
  const int shown = fx.headerEvents;
  int rounds = 0;
  while (!fx.viewer.generateAhead(5)) ++rounds;
  // Twelve pages in steps of five: the calls reaching 5 and 10 return false, and the third reaches
  // the end and returns true.
  EXPECT_EQ(rounds, 2);
  EXPECT_TRUE(fx.viewer.pageCountKnown());
  EXPECT_EQ(fx.viewer.pageCount(), 12);
  EXPECT_EQ(fx.viewer.status(), "Página 1 de 12");
  EXPECT_EQ(fx.reportEvents, 2);  // the count's own generation
  EXPECT_EQ(fx.headerEvents, shown + 12);
  fx.viewer.gotoPage(4);
  EXPECT_EQ(fx.viewer.absolutePageNo(), 4);
  EXPECT_EQ(fx.viewer.status(), "Página 4 de 12");
  // Page 4 comes from the generation that was already showing page 1; no third one is started.
  EXPECT_EQ(fx.reportEvents, 2);
}

TEST(PageViewer, ZoomSettingsAndScrollBox) {
  TwelvePages fx;
  // Wide and low, so that a page fitted to the width is taller than the window: 840 pixels for 297
  // mm make about 594 for 210 mm, against a height of 400.
  fx.viewer.resize(900, 400);
  fx.viewer.generate();
  PageViewer& v = fx.viewer;
  const int dead = v.deadSpace();
  EXPECT_EQ(dead, 30);
  EXPECT_EQ(v.zoomSetting(), PageViewer::ZoomSetting::PageWidth);
  EXPECT_NEAR(v.pixelsPerMm() * 297, v.clientWidth() - 2 * dead, 0.01);
  // The range covers the page and its space; the position stops at range
  // minus the client height.
  EXPECT_NEAR(v.verticalRange(), v.pixelsPerMm() * 210 + 2 * dead, 1.0);
  // Far beyond the range, to show that the position is clamped.
  v.setVerticalPosition(100000);
  EXPECT_EQ(v.verticalPosition(), v.verticalRange() - v.clientHeight());
  EXPECT_GT(v.verticalLineIncrement(), 0);

  v.setZoomSetting(PageViewer::ZoomSetting::WholePage);
  EXPECT_LE(v.pixelsPerMm() * 210, v.clientHeight() - 2 * dead + 0.01);
  EXPECT_LE(v.pixelsPerMm() * 297, v.clientWidth() - 2 * dead + 0.01);
  // Nothing is left to scroll, so the position set above must fall back to 0.
  EXPECT_EQ(v.verticalRange() - v.clientHeight(), 0);
  EXPECT_EQ(v.verticalPosition(), 0);

  v.setZoomPercentage(100);
  // At 100 percent an inch of paper, 25.4 mm, takes one logical inch of screen: at 96 dpi about
  // 3.78 pixels per mm, and half that at 50 percent.
  EXPECT_DOUBLE_EQ(v.pixelsPerMm(), v.logicalDpiX() / 25.4);
  v.setZoomPercentage(50);
  EXPECT_DOUBLE_EQ(v.pixelsPerMm(), v.logicalDpiX() / 50.8);
}

TEST(PageViewer, GenerationErrorReachesTheCallerAndKeepsThePagesShown) {
  TwelvePages fx;
  int footers = 0;
  fx.group->footer().beforePrint = [&](Band&) {
    // With one group to a page the third footer belongs to page 3, so generate() and the first
    // nextPage() succeed and the second one throws.
    if (++footers == 3) throw platform::Error("box query failed");
  };
  fx.viewer.generate();
  fx.viewer.nextPage();
  try {
    fx.viewer.nextPage();
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), "box query failed");
  }
  EXPECT_EQ(fx.viewer.absolutePageNo(), 2);
  fx.viewer.firstPage();
  EXPECT_EQ(fx.viewer.absolutePageNo(), 1);
}

TEST(PageViewer, PrintGeneratesAgainAndPagingGoesOnAfterwards) {
  // Declared first and so destroyed last, after the viewers and the archive document that use
  // files in it.
  QTemporaryDir dir;
  testing_support::RecordingUi ui;
  TwelvePages fx;
  fx.viewer.generate();
  fx.viewer.gotoPage(4);
  // The answer must be queued before print() opens its modal dialog. It changes only the
  // destination and the file name and keeps the dialog's other choices.
  ui.answerNextModal([&](QDialog& d) {
    auto& dialog = dynamic_cast<PrintDialog&>(d);
    PrintChoice c = dialog.choice();
    c.destination = PrintDestination::Archive;
    c.fileName = dir.filePath("printed.raf");
    dialog.setChoice(c);
    return QDialog::Accepted;
  });
  EXPECT_TRUE(fx.viewer.print());
  EXPECT_EQ(fx.reportEvents, 2);
  // The archive holds the whole report although the viewer had only gone as far as page 4.
  EXPECT_EQ(ArchiveReader(dir.filePath("printed.raf")).pageCount(), 12);
  fx.viewer.lastPage();
  EXPECT_EQ(fx.viewer.pageCount(), 12);

  // The archive opens in a viewer without the report, page for page.
  PageViewer archiveViewer;
  archiveViewer.resize(800, 600);
  archiveViewer.openArchive(dir.filePath("printed.raf"));
  EXPECT_TRUE(archiveViewer.pageCountKnown());
  EXPECT_EQ(archiveViewer.pageCount(), 12);
  archiveViewer.gotoPage(7);
  EXPECT_EQ(archiveViewer.status(), "Página 7 de 12");
  ReportDocument live(fx.report);
  // Pages are indexed from 0 here, so index 6 is the page the viewer calls 7.
  live.ensure(6);
  ArchiveDocument archive(dir.filePath("printed.raf"));
  EXPECT_TRUE(archive.page(6) == live.page(6));

  // And prints again from there, but never over itself.
  ui.answerNextModal([&](QDialog& d) {
    auto& dialog = dynamic_cast<PrintDialog&>(d);
    PrintChoice c = dialog.choice();
    c.destination = PrintDestination::PdfFile;
    c.fileName = dir.filePath("again.pdf");
    dialog.setChoice(c);
    return QDialog::Accepted;
  });
  EXPECT_TRUE(archiveViewer.print());
  EXPECT_TRUE(testing_support::pdfStructureIsSound(dir.filePath("again.pdf")));
  QProcess info;
  // Needs the pdfinfo program on the path; without it the output is empty and the check below
  // fails.
  info.start("pdfinfo", {dir.filePath("again.pdf")});
  info.waitForFinished();
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(R"(Pages:\s+12)")));
  ui.answerNextModal([&](QDialog& d) {
    auto& dialog = dynamic_cast<PrintDialog&>(d);
    PrintChoice c = dialog.choice();
    c.destination = PrintDestination::Archive;
    c.fileName = dir.filePath("printed.raf");
    dialog.setChoice(c);
    return QDialog::Accepted;
  });
  EXPECT_THROW(archiveViewer.print(), platform::Error);
  // The refused print must leave the archive readable with all its pages.
  EXPECT_EQ(ArchiveReader(dir.filePath("printed.raf")).pageCount(), 12);
}
