#pragma once
// A temporary file that a signal ending the process must not leave behind.
// While a RemovedOnSignal lives, SIGTERM, SIGINT, SIGHUP and SIGQUIT first
// remove its file and then take the course they had before: the handler the
// host installed, or the end of the process. A signal the process ignores
// stays ignored. Only files named to a RemovedOnSignal are ever removed, so
// another run's temporary file beside them is left alone.
//
// The handlers are installed when the first object is made and the previous
// ones put back when the last goes. At most eight files at a time; names
// longer than the system's path limit are not registered. One thread at a
// time, as the module works.
#include <QByteArray>

namespace platform {

class RemovedOnSignal {
 public:
  explicit RemovedOnSignal(const QByteArray& path);
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
  int slot_ = -1;
};

}  // namespace platform
