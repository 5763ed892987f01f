// OutputFile: a target that is not a regular file cannot be replaced and is
// written in place (replacing a pipe or a device with a regular file would
// break whatever reads it).
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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
