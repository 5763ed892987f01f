// OutputFile: a target that is not a regular file cannot be replaced and is
// written in place (replacing a pipe or a device with a regular file would
// break whatever reads it); a file the program is reading is not replaced.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/Errors.h"
#include "platform/OutputFile.h"

TEST(OutputFile, APipeIsWrittenInPlace) {
  QTemporaryDir dir;
  const QByteArray fifo = QFile::encodeName(dir.filePath("pipe"));
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  std::string received;
  std::thread reader([&] {
    int fd = ::open(fifo.constData(), O_RDONLY);
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
  });
  {
    platform::OutputFile out(dir.filePath("pipe"));
    out.write("%PDF-1.4\n");
    out.commit();
  }
  reader.join();
  EXPECT_EQ(received, "%PDF-1.4\n");
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(OutputFile, AFileThisProgramIsReadingIsLeftAsItWas) {
  // Like the embedded database, which its connection keeps open: written
  // over, the database's name would lead to the report.
  QTemporaryDir dir;
  const QString path = dir.filePath("banco.db");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("rows");
  }
  ASSERT_TRUE(QFile::link(path, dir.filePath("atalho.pdf")));
  QFile reading(path);
  ASSERT_TRUE(reading.open(QIODevice::ReadOnly));
  for (const QString& target : {path, dir.filePath("atalho.pdf")}) {
    try {
      platform::OutputFile out(target);
      ADD_FAILURE() << "written over a file being read: " << target.toStdString();
    } catch (const platform::Error& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()),
                QString("Cannot write the file %1: this program is reading it (it may be the database), so it is left "
                        "as it was").arg(target));
    }
  }
  EXPECT_EQ(reading.readAll(), "rows");
  reading.close();
  platform::OutputFile out(path);  // no longer read: replaced as any file
  out.write("%PDF-1.4\n");
  out.commit();
}
