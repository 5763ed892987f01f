#pragma once
// A file written so that a failed or abandoned run never costs the user the
// file that was there before: the bytes go to a temporary file in the
// target's folder, which commit() syncs to disk and renames over the target.
// Until then, and when the object goes without a commit, the target is
// untouched and the temporary file vanishes. The temporary file has no name
// until the commit (where the file system allows it), so a run killed by any
// signal leaves nothing; where it must have one, a handled signal removes it
// (see RemovedOnSignal).
//
// Names are the system's bytes (see FileName.h), whatever their encoding.
// A symbolic link is followed: the file it names is replaced and the link
// stays. An existing file keeps its permissions; a new one gets the usual
// ones (0666 less the umask). A target that exists but is not a regular file
// (a device, a pipe) cannot be replaced and is written in place. A file
// that this process has open (the database being read, say) is refused: the
// reader would keep the replaced file while the name led to the new one.
#include <QByteArray>
#include <QString>
#include <memory>
#include <string_view>

namespace platform {

class RemovedOnSignal;

class OutputFile {
 public:
  // platform::Error "Cannot write the file <path>: <reason>" when the file
  // cannot be made (here and in write and commit); a full disk's reason is
  // "no space left on the device".
  explicit OutputFile(const QString& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view data);
  // Completes the file: the target holds what was written.
  void commit();
  const QString& path() const { return path_; }

 private:
  [[noreturn]] void fail(int error) const;
  // A name in the target's folder that no file has, for the finished file
  // just before it is renamed over the target.
  QByteArray freeNameBeside() const;

  QString path_;
  QByteArray target_;     // the file replaced: the path, its links followed
  QByteArray temporary_;  // the named temporary file; empty while it has no name
  std::unique_ptr<RemovedOnSignal> removedOnSignal_;
  int fd_ = -1;
  bool inPlace_ = false;
  bool keepMode_ = false;  // the target existed: its permissions carry over
  unsigned mode_ = 0;
};

// True when both paths exist and name the same file (the same device and
// inode, whatever links lead there).
bool sameFile(const QString& a, const QString& b);

// The reason of a failed call with this errno value, for messages ("no space
// left on the device" for a full disk).
QString systemErrorText(int error);

}  // namespace platform
