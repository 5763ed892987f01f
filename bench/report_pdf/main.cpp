// Measures the report engine on the module's traceability report (its own
// definition and band events, over rows served by a stand-in database): PDF
// output of 100,000 detail rows (rows and pages per second, peak memory,
// bytes per page), the archive's bytes per page, the time until the first
// page is ready in the viewer at 100,000 and 1,000,000 rows, the viewer's
// find of a text on the last page of rows (and the same find again round
// the pages it cached), the same report drawn by ReportLab's canvas and by
// iText 5 in a JVM from the same rows and by libHaru from the same pages,
// and the writing of a deeply nested outline.
// The iText figure needs a JDK and Debian's iText 5 (bench/run installs
// them); without them it is left out with a message. --quick runs 10,000 and
// 100,000 rows; --out DIR keeps the files written.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "bench/report_pdf/BenchRows.h"
#include "bench/report_pdf/HaruPdf.h"
#include "platform/FormatSettings.h"
#include "report_engine/PageViewer.h"
#include "report_engine/PdfWriter.h"

namespace {

double peakMb() {
  QFile f("/proc/self/status");
  f.open(QIODevice::ReadOnly);
  QRegularExpression re(R"(VmHWM:\s+(\d+) kB)");
  auto m = re.match(QString::fromLatin1(f.readAll()));
  return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : -1;
}

QString label(int rows) {
  return rows >= 1000000 ? QStringLiteral("%1m").arg(rows / 1000000) : QStringLiteral("%1k").arg(rows / 1000);
}

void figure(const QString& name, double value, const char* unit, int decimals = 1) {
  std::printf("%s: %.*f %s\n", qPrintable(name), decimals, value, unit);
  std::fflush(stdout);
}

// Milliseconds from the start of generation until the viewer shows page 1
// drawn; the median of three runs.
double firstPageMs(report::Report& r) {
  std::vector<double> runs;
  for (int i = 0; i < 3; ++i) {
    report::PageViewer viewer;
    viewer.resize(1200, 800);
    viewer.setReport(&r);
    QElapsedTimer t;
    t.start();
    viewer.generate();
    QImage shown = viewer.renderCurrentPage();
    runs.push_back(t.nsecsElapsed() / 1e6);
    if (shown.isNull()) std::fprintf(stderr, "no first page\n");
  }
  std::sort(runs.begin(), runs.end());
  return runs[1];
}

// Seconds for the viewer, showing page 1, to find a text that stands only
// on the last page of rows (the last group's box section follows it):
// every page before it is generated, kept in the page cache and searched.
// Also the processor time it took, which a busy machine does not inflate,
// and the seconds for the same find again from that hit: round the report
// through the pages cached, none generated again.
struct FindTimes {
  double seconds = 0, cpuSeconds = 0, againSeconds = 0;
};

FindTimes findSeconds(report::Report& r, const QString& text) {
  report::PageViewer viewer;
  viewer.resize(1200, 800);
  viewer.setReport(&r);
  viewer.generate();
  QElapsedTimer t;
  t.start();
  const std::clock_t cpu = std::clock();
  auto hit = viewer.find(text);
  FindTimes times;
  times.seconds = t.nsecsElapsed() / 1e9;
  times.cpuSeconds = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
  if (!hit || hit->page + 2 < viewer.pageCount()) std::fprintf(stderr, "find: not on the last pages\n");
  t.restart();
  auto again = viewer.find(text);
  times.againSeconds = t.nsecsElapsed() / 1e9;
  if (!hit || !again || again->page != hit->page) std::fprintf(stderr, "find again: not the same hit\n");
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool quick = app.arguments().contains("--quick");
  const int rowsCount = quick ? 10000 : 100000;
  const int bigCount = quick ? 100000 : 1000000;
  platform::FormatSettings brazil;
  brazil.decimalSeparator = ',';
  brazil.thousandSeparator = '.';
  platform::ScopedFormatSettings formats(brazil);
  // --out DIR keeps the files written, for a look at them.
  QTemporaryDir temporary;
  const int outArg = app.arguments().indexOf("--out");
  const QDir dir(outArg > 0 && outArg + 1 < app.arguments().size() ? app.arguments()[outArg + 1] : temporary.path());
  const QImage logo = bench::makeLogo();

  // PDF of the report.
  {
    bench::BenchData data(rowsCount, logo);
    report::Report& r = data.report().ppRelatorio;
    const QString pdf = dir.filePath("report.pdf");
    QElapsedTimer t;
    t.start();
    r.printToPdf(pdf);
    const double seconds = t.nsecsElapsed() / 1e9;
    const double peak = peakMb();
    const int pages = data.pagesOf(pdf);
    const double bytes = QFileInfo(pdf).size();
    const double ourRate = rowsCount / seconds;
    figure("pdf_rows_per_s_" + label(rowsCount), ourRate, "rows/s", 0);
    figure("pdf_pages_per_s_" + label(rowsCount), pages / seconds, "pages/s", 0);
    figure("pdf_pages_" + label(rowsCount), pages, "pages", 0);
    figure("pdf_seconds_" + label(rowsCount), seconds, "s", 2);
    figure("pdf_peak_mb_" + label(rowsCount), peak, "MB");
    figure("pdf_bytes_per_page", bytes / pages, "B", 0);

    // Archive of the same report.
    const QString raf = dir.filePath("report.raf");
    t.restart();
    r.printToArchive(raf);
    const double archiveSeconds = t.nsecsElapsed() / 1e9;
    figure("archive_bytes_per_page", QFileInfo(raf).size() / static_cast<double>(pages), "B", 0);
    figure("archive_rows_per_s_" + label(rowsCount), rowsCount / archiveSeconds, "rows/s", 0);

    // ReportLab from the same rows.
    const QString tsv = dir.filePath("rows.tsv");
    data.writeTsv(tsv);
    const QString logoFile = dir.filePath("logo.png");
    logo.save(logoFile);
    QProcess python;
    python.start("/usr/bin/python3",
                 {QStringLiteral(RASTREIO_BENCH_DIR "/reportlab_report.py"), tsv, logoFile, dir.filePath("rl.pdf"),
                  bench::fontFile(false), bench::fontFile(true)});
    python.waitForFinished(-1);
    QString out = QString::fromUtf8(python.readAllStandardOutput());
    auto sec = QRegularExpression(R"(seconds: ([\d.]+))").match(out);
    auto rlPages = QRegularExpression(R"(pages: (\d+))").match(out);
    if (sec.hasMatch()) {
      const double rlRate = rowsCount / sec.captured(1).toDouble();
      figure("reportlab_rows_per_s_" + label(rowsCount), rlRate, "rows/s", 0);
      figure("reportlab_pages_" + label(rowsCount), rlPages.captured(1).toDouble(), "pages", 0);
      figure("reportlab_bytes_per_page", QFileInfo(dir.filePath("rl.pdf")).size() / rlPages.captured(1).toDouble(),
             "B", 0);
      std::printf("pdf_vs_reportlab: %.1fx\n", ourRate / rlRate);
    } else {
      std::fprintf(stderr, "ReportLab run failed: %s\n", python.readAllStandardError().constData());
    }

    // libHaru drawing the same pages: the report generated again, each page
    // drawn through libHaru's API instead of the engine's writer.
    {
      const QString haru = dir.filePath("libharu.pdf");
      t.restart();
      bench::HaruPdf haruPdf(haru);
      r.generate(haruPdf);
      const double haruSeconds = t.nsecsElapsed() / 1e9;
      figure("libharu_rows_per_s_" + label(rowsCount), rowsCount / haruSeconds, "rows/s", 0);
      figure("libharu_bytes_per_page", QFileInfo(haru).size() / static_cast<double>(haruPdf.pageCount()), "B", 0);
      std::printf("pdf_vs_libharu: %.1fx\n", haruSeconds / seconds);
    }

    // iText 5 from the same rows, timed in its JVM after a warm-up run.
    {
      const QString jar = QStringLiteral("/usr/share/java/itext5.jar");
      const QString classes = dir.filePath("itext-classes");
      QDir().mkpath(classes);
      QProcess javac;
      if (QFileInfo::exists(jar)) {
        javac.start("javac", {"-cp", jar, "-d", classes, QStringLiteral(RASTREIO_BENCH_DIR "/ItextReport.java")});
        javac.waitForFinished(-1);
      }
      if (!QFileInfo::exists(jar) || javac.exitStatus() != QProcess::NormalExit || javac.exitCode() != 0) {
        std::fprintf(stderr, "pdf_vs_itext left out: it needs a JDK (javac) and %s (Debian's libitext5-java)\n",
                     qPrintable(jar));
      } else {
        QProcess java;
        java.start("java", {"-cp", jar + ":" + classes, "ItextReport", tsv, logoFile, dir.filePath("itext.pdf"),
                            bench::fontFile(false), bench::fontFile(true)});
        java.waitForFinished(-1);
        const QString javaOut = QString::fromUtf8(java.readAllStandardOutput());
        auto javaSec = QRegularExpression(R"(seconds: ([\d.]+))").match(javaOut);
        auto javaPages = QRegularExpression(R"(pages: (\d+))").match(javaOut);
        if (javaSec.hasMatch()) {
          const double itextSeconds = javaSec.captured(1).toDouble();
          figure("itext_rows_per_s_" + label(rowsCount), rowsCount / itextSeconds, "rows/s", 0);
          figure("itext_pages_" + label(rowsCount), javaPages.captured(1).toDouble(), "pages", 0);
          figure("itext_bytes_per_page",
                 QFileInfo(dir.filePath("itext.pdf")).size() / javaPages.captured(1).toDouble(), "B", 0);
          std::printf("pdf_vs_itext: %.1fx\n", itextSeconds / seconds);
        } else {
          std::fprintf(stderr, "iText run failed: %s\n", java.readAllStandardError().constData());
        }
      }
    }

    figure("first_page_ms_" + label(rowsCount), firstPageMs(r), "ms");
    const FindTimes find = findSeconds(r, data.lastRowNumber());
    figure("find_last_page_s_" + label(rowsCount), find.seconds, "s", 2);
    figure("find_last_page_cpu_s_" + label(rowsCount), find.cpuSeconds, "s", 2);
    figure("find_again_round_cached_s_" + label(rowsCount), find.againSeconds, "s", 2);

    // Pages of detail lines alone (the box sections' pages are small and
    // lower the average above).
    data.setBoxes(false);
    const QString detailPdf = dir.filePath("details.pdf");
    r.printToPdf(detailPdf);
    figure("pdf_bytes_per_detail_page", QFileInfo(detailPdf).size() / static_cast<double>(data.pagesOf(detailPdf)),
           "B", 0);
  }
  // Bookmarks nested one inside the other, as deep as there are entries.
  {
    const int entries = quick ? 50000 : 150000;
    report::Page page;
    page.width = report::fromMm(210);
    page.height = report::fromMm(297);
    for (int i = 0; i < entries; ++i) page.outline.push_back({QStringLiteral("Produto %1").arg(i), i, 0});
    QElapsedTimer t;
    t.start();
    report::PdfWriter pdf(dir.filePath("outline.pdf"));
    pdf.addPage(page);
    pdf.end();
    figure("pdf_outline_nested_" + label(entries) + "_s", t.nsecsElapsed() / 1e9, "s", 2);
  }
  {
    bench::BenchData data(bigCount, logo);
    figure("first_page_ms_" + label(bigCount), firstPageMs(data.report().ppRelatorio), "ms");
  }
  return 0;
}
