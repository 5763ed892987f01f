// rastreio export of one production order to PDF, timed as a whole process
// (load, connect, query, every page written, unload) on a generated demo
// database of 1,000,000 weighings (50,000 with --quick). The order is a
// typical one: the production table with the median number of weighings.
//
//   bench_report_export [--quick] [--regenerate]
//
// Prints export_one_order_ms (the median of three runs), and the weighings
// of the order and the pages of its report; then the same for the report
// grouped by product (export_one_order_by_product_ms, _pages); then
// export_ms_under_writer, the plain export again while another process
// commits a change to the weighings about 50 times a second (with the
// commits it made a second, writer_commits_per_s).
//
//   bench_report_export --writer DATABASE   (the writing process itself)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "bench/demo_order/DemoOrder.h"

namespace {

std::atomic<bool> stopWriting{false};

// Another process writing as a plant's scales do: a commit every 20 ms, each
// a change to one weighing (its weight set to itself, so the data stays as
// generated) that holds the database's write lock for 10 ms, as a commit
// synced to a real disk does, until SIGTERM; then it prints its commits and
// seconds.
int writer(const char* database) {
  std::signal(SIGTERM, [](int) { stopWriting = true; });
  sqlite3* db = nullptr;
  if (sqlite3_open(database, &db) != SQLITE_OK) return 1;
  sqlite3_busy_timeout(db, 5000);
  QElapsedTimer clock;
  clock.start();
  long commits = 0;
  while (!stopWriting) {
    if (sqlite3_exec(db,
                     "begin exclusive; update kalmo_pec__pesagem_desossa set peso = peso "
                     "where rowid = (select max(rowid) from kalmo_pec__pesagem_desossa)",
                     nullptr, nullptr, nullptr) == SQLITE_OK) {
      ::usleep(10000);
      if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK) ++commits;
    }
    sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);  // a transaction left open by a failure
    ::usleep(10000);
  }
  sqlite3_close(db);
  std::printf("%ld %.3f\n", commits, clock.nsecsElapsed() / 1e9);
  return 0;
}

// The median of three runs of the program, in milliseconds; -1 when one fails.
double medianRun(const QStringList& run, const QProcessEnvironment& env) {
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
      return -1;
    }
  }
  std::sort(runs.begin(), runs.end());
  return runs[1];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--writer") return writer(argv[2]);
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
    const double ms = medianRun(run, env);
    if (ms < 0) return 1;
    std::printf("%s_ms: %.0f ms\n", kind.name, ms);
    if (!kind.option) std::printf("export_one_order_weighings: %d weighings\n", order.weighings);
    std::printf("%s_pages: %d pages\n", kind.name, bench::pdfPages(pdf));
  }

  // The plain export again, beside a process that commits in a loop.
  QProcess writing;
  writing.start(QCoreApplication::applicationFilePath(), {"--writer", db});
  if (!writing.waitForStarted()) return 1;
  ::usleep(500000);  // the writer is under way
  const double underWriter = medianRun(args + QStringList{"--out", dir.filePath("under_writer.pdf")}, env);
  writing.terminate();
  writing.waitForFinished(-1);
  if (underWriter < 0) return 1;
  const QStringList written = QString::fromUtf8(writing.readAllStandardOutput()).split(' ');
  std::printf("export_ms_under_writer: %.0f ms\n", underWriter);
  if (written.size() == 2 && written[1].toDouble() > 0)
    std::printf("writer_commits_per_s: %.0f commits/s\n", written[0].toDouble() / written[1].toDouble());
  return 0;
}
