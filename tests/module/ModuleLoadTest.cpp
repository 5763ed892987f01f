// A load that fails keeps its cause for the host: here a host whose Qt
// application object has no widgets, which the module refuses at load
// instead of letting Qt end the process at its first window.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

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
