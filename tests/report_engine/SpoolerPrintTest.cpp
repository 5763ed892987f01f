// Printing through the real print spooler (a private cupsd, see
// PrintSpooler.h): the queue, page range, copies and title of the job the
// spooler receives, the default printer, and the printers that cannot take
// the report.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>

#include "platform/Errors.h"
#include "report_engine/PrintDialog.h"
#include "tests/report_engine/ReportFixture.h"
#include "tests/support/PrintSpooler.h"
#include "tests/support/RecordingUi.h"

using namespace report;
using rpt_test::ReportFixture;
using testing_support::PrintSpooler;

namespace {

// Three pages or more: two products of twenty rows.
struct ThreePageReport : ReportFixture {
  ThreePageReport() {
    addGroup("A", 20);
    addGroup("B", 20);
  }
};

// The page number printed in each page's footer, page after page.
std::vector<int> pageNumbers(const PrintSpooler::Job& job) {
  std::vector<int> numbers;
  for (const QString& page : testing_support::jobText(job).split('\f', Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch m = QRegularExpression(R"(Pagina\s+(\d+))").match(page);
    if (m.hasMatch()) numbers.push_back(m.captured(1).toInt());
  }
  return numbers;
}

// Whether a word of the first page runs up the paper (a landscape page on
// portrait paper) rather than across it.
bool runsUpThePaper(const PrintSpooler::Job& job, const QString& word) {
  QProcess p;
  p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", job.pdf, "-"});
  p.waitForFinished(60000);
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral(R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">%1<)re")
                             .arg(word))
          .match(QString::fromUtf8(p.readAllStandardOutput()));
  if (!m.hasMatch()) return false;
  return m.captured(4).toDouble() - m.captured(2).toDouble() > m.captured(3).toDouble() - m.captured(1).toDouble();
}

std::vector<int> oneTo(int n) {
  std::vector<int> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

}  // namespace

TEST(SpoolerPrint, TheChosenQueueGetsThePageRangeInTheCopiesAskedForUnderTheReportsTitle) {
  PrintSpooler spooler;
  SKIP_WITHOUT_SPOOLER(spooler);
  ASSERT_TRUE(spooler.addQueue("Expedicao") && spooler.addQueue("Camara")) << qPrintable(spooler.error());
  ThreePageReport fx;
  ASSERT_GE(fx.run().size(), 3u);
  fx.report.setDeviceType("Printer");

  testing_support::RecordingUi ui;
  ui.answerNextModal([](QDialog& d) {
    auto& dialog = dynamic_cast<PrintDialog&>(d);
    const auto* printers = dialog.findChild<QComboBox*>();
    EXPECT_EQ(printers->currentText(), "Expedicao");  // the default printer is preselected
    EXPECT_GE(printers->findText("Camara"), 0);
    PrintChoice c;
    c.destination = PrintDestination::Printer;
    c.printerName = "Camara";
    c.range = {2, 3};
    c.copies = 2;
    dialog.setChoice(c);
    return QDialog::Accepted;
  });
  fx.report.print();

  const auto jobs = spooler.waitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u) << qPrintable(spooler.log());
  EXPECT_EQ(jobs[0].queue, "Camara");
  EXPECT_EQ(jobs[0].title, "Report");
  // Pages 2 and 3, twice, each copy whole.
  EXPECT_EQ(pageNumbers(jobs[0]), std::vector<int>({2, 3, 2, 3})) << qPrintable(testing_support::jobText(jobs[0]));
  EXPECT_EQ(testing_support::jobPages(jobs[0]), 4);
  // A4 paper, the landscape page turned onto it.
  EXPECT_TRUE(testing_support::jobPageSize(jobs[0]).startsWith("595 x 842 pts"));
  EXPECT_TRUE(runsUpThePaper(jobs[0], "Pagina"));
}

TEST(SpoolerPrint, WithoutAChoiceTheReportGoesWholeToTheDefaultPrinter) {
  PrintSpooler spooler;
  SKIP_WITHOUT_SPOOLER(spooler);
  ASSERT_TRUE(spooler.addQueue("Expedicao") && spooler.addQueue("Camara", true)) << qPrintable(spooler.error());
  ThreePageReport fx;
  const int pages = static_cast<int>(fx.run().size());
  fx.report.setDeviceType("Printer");
  fx.report.setShowPrintDialog(false);
  ASSERT_EQ(fx.report.pageSetup().printerName, "Default");
  fx.report.print();

  const auto jobs = spooler.waitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u) << qPrintable(spooler.log());
  EXPECT_EQ(jobs[0].queue, "Camara");
  EXPECT_EQ(jobs[0].title, "Report");
  EXPECT_EQ(pageNumbers(jobs[0]), oneTo(pages));
  const QString text = testing_support::jobText(jobs[0]);
  EXPECT_TRUE(text.contains(QRegularExpression(R"(Produto\s+B)"))) << qPrintable(text);
  EXPECT_TRUE(text.contains(QRegularExpression(R"(Total\s+20.00)")));
}

TEST(SpoolerPrint, APrinterThatCannotTakeTheReportIsAnErrorAndLeavesNoJob) {
  PrintSpooler spooler;
  SKIP_WITHOUT_SPOOLER(spooler);
  struct Case {
    const char* name;
    std::function<bool()> setUp;
    QString printer;
    QString message;  // the message starts with this
    bool generated;   // whether the report was generated before the error
  };
  const Case cases[] = {
      {"no printer at all", [] { return true; }, "", "No printer is installed", false},
      {"unknown queue", [&] { return spooler.addQueue("Expedicao"); }, "Nowhere",
       "The printer \"Nowhere\" does not exist", false},
      {"queue not accepting jobs",
       [&] { return spooler.addQueue("Fechada") && spooler.rejectJobs("Fechada", "closed for inventory"); },
       "fechada", "The printer \"Fechada\" is not accepting jobs (closed for inventory)", false},
      {"queue refusing the job", [&] { return spooler.addQueue("Negada") && spooler.denyCurrentUser("Negada"); },
       "Negada", "The printer \"Negada\" refused the job: ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.setUp()) << qPrintable(spooler.error());
    ThreePageReport fx;
    PrintChoice choice;
    choice.printerName = c.printer;
    try {
      printChoice(choice, [&](PageSink& sink, PageRange range) { fx.report.generate(sink, range); });
      ADD_FAILURE() << "printed";
    } catch (const platform::Error& e) {
      EXPECT_TRUE(e.message().startsWith(c.message)) << qPrintable(e.message());
    }
    EXPECT_EQ(fx.reportEvents > 0, c.generated);
    EXPECT_EQ(spooler.jobsKnown(), 0);
  }
  EXPECT_TRUE(spooler.writtenJobs().empty());
}

TEST(SpoolerPrint, AReportThatFailsWhileGeneratingSendsNoJob) {
  PrintSpooler spooler;
  SKIP_WITHOUT_SPOOLER(spooler);
  ASSERT_TRUE(spooler.addQueue("Expedicao")) << qPrintable(spooler.error());
  ThreePageReport fx;
  // The second group's box query fails, after a page has been made.
  int footers = 0;
  fx.group->footer().beforePrint = [&](Band&) {
    if (++footers == 2) throw platform::Error("box query failed");
  };
  PrintChoice choice;
  EXPECT_THROW(printChoice(choice, [&](PageSink& sink, PageRange range) { fx.report.generate(sink, range); }),
               platform::Error);
  EXPECT_EQ(spooler.jobsKnown(), 0);
}
