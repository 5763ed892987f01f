#include "platform/OutputFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sys/stat.h>

#include "platform/Errors.h"

namespace platform {

OutputFile::OutputFile(const QString& path) : path_(path) {
  const QFileInfo info(path);
  inPlace_ = info.exists() && !info.isFile();
  if (inPlace_) {
    file_ = std::make_unique<QFile>(path);
  } else {
    auto save = std::make_unique<QSaveFile>(path);
    // Never fall back to writing the target itself: that would truncate it
    // before the first byte is written.
    save->setDirectWriteFallback(false);
    file_ = std::move(save);
  }
  QIODevice::OpenMode mode = QIODevice::WriteOnly;
  if (inPlace_) mode |= QIODevice::Truncate;
  if (!file_->open(mode)) fail();
}

OutputFile::~OutputFile() = default;

void OutputFile::fail() const {
  throw Error(QStringLiteral("Cannot write the file %1: %2").arg(path_, file_->errorString()));
}

void OutputFile::write(std::string_view data) {
  const auto size = static_cast<qint64>(data.size());
  if (file_->write(data.data(), size) != size) fail();
}

void OutputFile::commit() {
  if (inPlace_) {
    if (!file_->flush()) fail();
    file_->close();
    return;
  }
  if (!static_cast<QSaveFile&>(*file_).commit()) fail();
}

bool sameFile(const QString& a, const QString& b) {
  struct stat sa {}, sb {};
  if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
    return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace platform
