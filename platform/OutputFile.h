#pragma once
// A file written so that a failed or abandoned run never costs the user the
// file that was there before: the bytes go to a temporary file in the
// target's folder, which commit() syncs to disk and renames over the target.
// Until then, and when the object goes without a commit, the target is
// untouched and the temporary file vanishes.
//
// A symbolic link is followed: the file it names is replaced and the link
// stays. An existing file keeps its permissions; a new one gets the usual
// ones (0666 less the umask). A target that exists but is not a regular file
// (a device, a pipe) cannot be replaced and is written in place.
#include <QString>
#include <memory>
#include <string_view>

class QFileDevice;

namespace platform {

class OutputFile {
 public:
  // platform::Error "Cannot write the file <path>: <reason>" when the file
  // cannot be made (here and in write and commit).
  explicit OutputFile(const QString& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view data);
  // Completes the file: the target holds what was written.
  void commit();
  const QString& path() const { return path_; }

 private:
  [[noreturn]] void fail() const;

  QString path_;
  std::unique_ptr<QFileDevice> file_;
  bool inPlace_ = false;
};

// True when both paths exist and name the same file (the same device and
// inode, whatever links lead there).
bool sameFile(const QString& a, const QString& b);

}  // namespace platform
