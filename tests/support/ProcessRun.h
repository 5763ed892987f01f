#pragma once
// Runs a program to its end for a test and keeps what it printed.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testing_support {

struct ProcessRun {
  int exitCode = -1;  // -1 when it crashed or did not end within two minutes
  QString out, err;
};

ProcessRun runProcess(const QString& program, const QStringList& args,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                      const QString& folder = QString());

}  // namespace testing_support
