#pragma once
// Writes a file for a test, its folders made, with the given permissions.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace testing_support {

inline void writeTestFile(const QString& path, const QByteArray& text,
                          QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(text);
  file.close();
  QFile::setPermissions(path, mode);
}

}  // namespace testing_support
