#pragma once
// The module's exceptions. Errors are exceptions everywhere in the module;
// windows end an action that failed a check with a silent abort, and show any
// other error in the error box (see UiServices and runGuarded).
#include <QString>
#include <stdexcept>

namespace platform {

// An error with a message for the user, kept as UTF-8 in what().
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromUtf8(what()); }
};

// Ends an action without showing anything.
class SilentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void abortSilently() { throw SilentAbort(); }

}  // namespace platform
