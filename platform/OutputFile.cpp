#include "platform/OutputFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/Errors.h"
#include "platform/FileName.h"
#include "platform/RemovedOnSignal.h"

namespace platform {
namespace {

// The file that writing through `path` replaces: a symbolic link's target
// when the link leads to an existing file, else the path itself.
QByteArray replacedFile(const QByteArray& path) {
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : path;
}

// True when a descriptor of this process refers to the file `target`
// describes: the file is being read (the embedded database and its journals,
// an archive on view), and replacing it would take it from under its reader,
// which at the end leaves the report where the database was.
bool openInThisProcess(const struct stat& target) {
  DIR* descriptors = ::opendir("/proc/self/fd");
  if (!descriptors) return false;
  bool open = false;
  while (const dirent* entry = ::readdir(descriptors)) {
    struct stat st {};
    if (entry->d_name[0] != '.' && ::fstatat(::dirfd(descriptors), entry->d_name, &st, 0) == 0 &&
        st.st_dev == target.st_dev && st.st_ino == target.st_ino) {
      open = true;
      break;
    }
  }
  ::closedir(descriptors);
  return open;
}

}  // namespace

QString systemErrorText(int error) {
  if (error == ENOSPC) return QStringLiteral("no space left on the device");
  return QString::fromLocal8Bit(std::strerror(error));
}

OutputFile::OutputFile(const QString& path) : path_(path) {
  const QByteArray given = fileNameBytes(path);
  if (given.isEmpty()) fail(ENOENT);
  struct stat st {};
  if (::stat(given.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
    inPlace_ = true;
    target_ = given;
    fd_ = ::open(given.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) fail(errno);
    return;
  }
  target_ = replacedFile(given);
  if (::stat(target_.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) fail(EISDIR);
    if (openInThisProcess(st))
      throw Error(QStringLiteral("Cannot write the file %1: this program is reading it (it may be the database), so it "
                                 "is left as it was").arg(path_));
    keepMode_ = true;
    mode_ = st.st_mode & 07777;
  }
  const QByteArray folder = folderOfFile(target_);
  // A file without a name, linked into the folder only when complete.
  fd_ = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0) return;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) fail(errno);
  // The file system has no such files: a named one, removed on a signal.
  for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
    temporary_ = freeNameBeside();
    fd_ = ::open(temporary_.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) fail(errno);
  }
  if (fd_ < 0) fail(EEXIST);
  removedOnSignal_ = std::make_unique<RemovedOnSignal>(temporary_);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
}

QByteArray OutputFile::freeNameBeside() const {
  const qsizetype slash = target_.lastIndexOf('/');
  const QByteArray base = target_.mid(slash + 1);
  return folderOfFile(target_) + "/." + base + "." +
         QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
}

void OutputFile::fail(int error) const {
  throw Error(QStringLiteral("Cannot write the file %1: %2").arg(path_, systemErrorText(error)));
}

void OutputFile::write(std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

void OutputFile::commit() {
  if (inPlace_) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail(errno);
    return;
  }
  if (keepMode_ && ::fchmod(fd_, mode_) != 0) fail(errno);
  if (::fsync(fd_) != 0) fail(errno);
  if (temporary_.isEmpty()) {
    // Named beside the target for the rename; removed on a signal meanwhile.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    for (int attempt = 0; temporary_.isEmpty() && attempt < 100; ++attempt) {
      const QByteArray name = freeNameBeside();
      if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) temporary_ = name;
      else if (errno != EEXIST) fail(errno);
    }
    if (temporary_.isEmpty()) fail(EEXIST);
    removedOnSignal_ = std::make_unique<RemovedOnSignal>(temporary_);
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(errno);
  if (::rename(temporary_.constData(), target_.constData()) != 0) fail(errno);
  temporary_.clear();
  removedOnSignal_.reset();
}

bool sameFile(const QString& a, const QString& b) {
  struct stat sa {}, sb {};
  if (::stat(fileNameBytes(a).constData(), &sa) != 0 || ::stat(fileNameBytes(b).constData(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace platform
