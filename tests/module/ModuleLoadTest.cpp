// Load and unload of the shipped library by hosts that are not the test: a
// load that fails keeps its cause for the host (here a host whose Qt
// application object has no widgets, which the module refuses at load
// instead of letting Qt end the process at its first window), a host that
// ends without unloading the module, and the name of the application object
// the module makes for a host that has none.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "tests/module/DemoDatabase.h"
#include "tests/support/ProcessRun.h"

TEST(ModuleLoad, AFailedLoadIsReportedByTheFirstCallWithItsCause) {
  QProcess host;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  host.setProcessEnvironment(env);
  host.start(CORE_APP_HOST, {SHIPPED_LIBRARY});
  ASSERT_TRUE(host.waitForFinished(60000));
  const QString out = QString::fromUtf8(host.readAllStandardOutput());
  EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << host.readAllStandardError().toStdString();
  EXPECT_EQ(host.exitCode(), 0);
  EXPECT_TRUE(out.startsWith("DBSyncXE: The module could not be loaded: The host's Qt application object has no "
                             "widgets"))
      << out.toStdString();
}

// A host that returns from main without unloading the library (with or
// without LibExit, with windows still open) must end cleanly: nothing of the
// module may tear Qt down inside the C library's exit handlers. An explicit
// unload keeps working.
TEST(ModuleLoad, AHostThatExitsWithoutUnloadingEndsCleanly) {
  using namespace testing_support;
  const QString text = "SERVER NAME=" + demoDatabase() + "\r\nUSER NAME=" + kTestUser + "\r\nPASSWORD=" + kTestPassword +
                       "\r\nDEFAULT COMPANY=1\r\n";
  const QStringList cases[] = {
      {},
      {"report"},
      {"libexit"},
      {"report", "recall", "libexit"},
      {"report", "recall", "libexit", "unload"},
  };
  for (const QStringList& steps : cases) {
    SCOPED_TRACE(steps.join(' ').toStdString());
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("RASTREIO_ROLE_PASSWORD", kTestRolePassword);
    host.setProcessEnvironment(env);
    host.start(EXIT_HOST, QStringList{SHIPPED_LIBRARY, text} + steps);
    ASSERT_TRUE(host.waitForFinished(60000));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << host.readAllStandardError().toStdString();
    EXPECT_EQ(host.exitCode(), 0);
    EXPECT_EQ(host.readAllStandardOutput(), QByteArray()) << "a call failed";
  }
}

// Windows without a title of their own (the lookup dialog, message boxes
// without a caption) show the application's name: in a host that has no Qt
// application object, the module's own, named after the module.
TEST(ModuleLoad, TheModulesOwnApplicationBearsTheModulesTitle) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const testing_support::ProcessRun run = testing_support::runProcess(NAME_HOST, {SHIPPED_LIBRARY}, env);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out.trimmed(), QStringLiteral("Rastreabilidade Desossa"));
}
