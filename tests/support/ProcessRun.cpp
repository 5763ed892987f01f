/*
 * Runs a child process synchronously, without a shell, and gathers its exit code and its output
 * decoded as UTF-8.
 */
#include "tests/support/ProcessRun.h"

#include <QProcess>

namespace testing_support {

ProcessRun runProcess(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                      const QString& folder) {
  QProcess p;
  p.setProcessEnvironment(env);
  // An empty folder leaves the child in the test's own working directory.
  if (!folder.isEmpty()) p.setWorkingDirectory(folder);
  p.start(program, args);
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace testing_support
