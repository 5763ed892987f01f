// The host's DBSyncXE on the embedded database, as the suite's main program
// calls it: the module loaded with the dynamic loader, then, timed, DBSyncXE
// with the connection text (the login checks the account's and the role's
// passwords against their stored hashes, then the session set-up runs), then
// LibExit and the library unloaded. The database is made afresh for each run
// of the benchmark with the generator's default password hashes, so that the
// figure is that of a database made today (a kept one may carry older,
// cheaper hashes).
//
//   bench_connect [--quick]
//
// Prints connect_ms, the median of seven connections (three with --quick).
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/demo_order/DemoOrder.h"
#include "host/ConnectionValues.h"
#include "host/ModuleLibrary.h"

namespace {

double connectOnce(const QByteArray& text) {
  host::ModuleLibrary module(RASTREIO_MODULE_LIBRARY);
  QElapsedTimer clock;
  clock.start();
  module.DBSyncXE(0, 0, text.constData());
  const double ms = clock.nsecsElapsed() / 1e6;
  module.checkLastCall("DBSyncXE");
  module.LibExit();
  module.checkLastCall("LibExit");
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool quick = app.arguments().contains("--quick");
  const bench::BenchAccount& account = bench::demoAccount();
  // No user settings file: the role password comes from the environment.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  qputenv("RASTREIO_ROLE_PASSWORD", account.rolePassword);

  std::vector<double> runs;
  try {
    const QString db = bench::generatedDatabase("connect", 1000, true, account);
    const QByteArray text = host::connectionText(db, account.user, account.password, "1");
    for (int i = 0; i < (quick ? 3 : 7); ++i) runs.push_back(connectOnce(text));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_connect: %s\n", e.what());
    return 1;
  }
  std::sort(runs.begin(), runs.end());
  std::printf("connect_ms: %.1f ms\n", runs[runs.size() / 2]);
  return 0;
}
