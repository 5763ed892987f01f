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

// A failure that a database reports: the message as the database gives it
// and the server's error code as a number. For the suite's Oracle server and
// the embedded database that plays it, the code is the ORA- number of the
// message (942 for "ORA-00942: table or view does not exist"); a PL/SQL
// error (PLS-) has the code of Oracle's ORA-06550 that carries it, 6550.
// Through another server, the native error number its driver gives; 0 for
// a failure without one (a connection that is not open).
class DatabaseError : public Error {
 public:
  explicit DatabaseError(const QString& message, int code = 0) : Error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_ = 0;
};

// Ends an action without showing anything.
class SilentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void abortSilently() { throw SilentAbort(); }

}  // namespace platform
