#pragma once
// The embedded database's exception: a message for the user in the manner of
// the server's errors ("ORA-00942: table or view does not exist"). Messages
// never carry a password.
#include <QString>
#include <stdexcept>

namespace embedded {

class Error : public std::runtime_error {
 public:
  explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromUtf8(what()); }
};

}  // namespace embedded
