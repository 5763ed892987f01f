// rastreio export of every production order of one line at once to PDF,
// timed as a whole process (load, connect, query, every page written,
// unload), with the process's peak memory: the line with the most orders of
// the 100,000-weighing demo database (about 12 orders), and of the
// 1,000,000-weighing one (about 94 orders; left out with --quick). The rows
// of a line's orders interleave in slaughter order, so the box sections of
// its groups alternate between orders.
//
//   bench_line_export [--quick] [--regenerate]
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

#include "bench/demo_order/DemoOrder.h"

extern char** environ;

namespace {

struct Measured {
  int status = -1;
  double seconds = 0;
  double peakMb = 0;
};

// Runs the program to its end; its wall-clock time and its own peak
// resident memory (from wait4, so nothing else's).
Measured run(const QStringList& args, const QProcessEnvironment& env) {
  std::vector<std::string> argStore{RASTREIO_PROGRAM}, envStore;
  for (const QString& a : args) argStore.push_back(a.toStdString());
  for (const QString& e : env.toStringList()) envStore.push_back(e.toStdString());
  std::vector<char*> argv, envp;
  for (auto& a : argStore) argv.push_back(a.data());
  for (auto& e : envStore) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  Measured m;
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  // Its standard output (the path written) is not a figure.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return m;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  clock_gettime(CLOCK_MONOTONIC, &end);
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  m.seconds = double(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
  m.peakMb = usage.ru_maxrss / 1024.0;
  return m;
}

// Exports the busiest line of the database; false on a failure.
bool exportLine(std::int64_t weighings, bool regenerate, const char* name, bool pagesPerSecond) {
  const QString db = bench::demoDatabase(weighings, regenerate);
  const bench::DemoLine line = bench::busiestLine(db);
  if (line.line.isEmpty()) {
    std::fprintf(stderr, "no production line with weighings\n");
    return false;
  }
  QTemporaryDir dir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  bench::addDemoAccount(env);
  env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const QString pdf = dir.filePath("line.pdf");
  const Measured m =
      run({"export", "--server", db, "--company", line.company, "--linha", line.line, "--out", pdf}, env);
  if (m.status != 0) {
    std::fprintf(stderr, "rastreio export of line %s failed (status %d)\n", qPrintable(line.line), m.status);
    return false;
  }
  const int pages = bench::pdfPages(pdf);
  std::printf("%s_orders: %d orders\n", name, line.orders);
  std::printf("%s_weighings: %d weighings\n", name, line.weighings);
  std::printf("%s_pages: %d pages\n", name, pages);
  if (pagesPerSecond) std::printf("%s_pages_per_s: %.0f pages/s\n", name, pages / m.seconds);
  std::printf("%s_s: %.2f s\n", name, m.seconds);
  std::printf("%s_peak_mb: %.1f MB\n", name, m.peakMb);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool quick = app.arguments().contains("--quick");
  const bool regenerate = app.arguments().contains("--regenerate");
  bool ok = exportLine(100000, regenerate, "export_line_12_orders", true);
  if (!quick) ok = exportLine(1000000, regenerate, "export_line_94_orders", false) && ok;
  return ok ? 0 : 1;
}
