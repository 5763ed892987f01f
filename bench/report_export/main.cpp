// rastreio export of one production order to PDF, timed as a whole process
// (load, connect, query, every page written, unload) on a generated demo
// database of 1,000,000 weighings (50,000 with --quick). The order is a
// typical one: the production table with the median number of weighings.
//
//   bench_report_export [--quick] [--regenerate]
//
// Prints export_one_order_ms (the median of three runs), and the weighings
// of the order and the pages of its report; then the same for the report
// grouped by product (export_one_order_by_product_ms, _pages).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/demo_order/DemoOrder.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool quick = app.arguments().contains("--quick");
  const bool regenerate = app.arguments().contains("--regenerate");
  const QString db = bench::demoDatabase(quick ? 50000 : 1000000, regenerate);
  const bench::DemoOrder order = bench::typicalOrder(db);
  if (order.table.isEmpty()) {
    std::fprintf(stderr, "no production order with weighings\n");
    return 1;
  }

  QTemporaryDir dir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  bench::addDemoAccount(env);
  env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const QStringList args = {"export", "--server", db, "--company", order.company, "--linha", order.line,
                            "--ordem", order.table};

  // The report as it comes, then grouped by product.
  const struct {
    const char* name;
    const char* option;
  } kinds[] = {{"export_one_order", nullptr}, {"export_one_order_by_product", "--agrupar-por-produto"}};
  for (const auto& kind : kinds) {
    const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(kind.name));
    QStringList run = args + QStringList{"--out", pdf};
    if (kind.option) run << kind.option;
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
      QProcess p;
      p.setProcessEnvironment(env);
      QElapsedTimer t;
      t.start();
      p.start(RASTREIO_PROGRAM, run);
      p.waitForFinished(-1);
      runs.push_back(t.nsecsElapsed() / 1e6);
      if (p.exitCode() != 0) {
        std::fprintf(stderr, "rastreio export failed: %s\n", p.readAllStandardError().constData());
        return 1;
      }
    }
    std::sort(runs.begin(), runs.end());
    std::printf("%s_ms: %.0f ms\n", kind.name, runs[1]);
    if (!kind.option) std::printf("export_one_order_weighings: %d weighings\n", order.weighings);
    std::printf("%s_pages: %d pages\n", kind.name, bench::pdfPages(pdf));
  }
  return 0;
}
