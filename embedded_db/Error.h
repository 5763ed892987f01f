#pragma once
// The embedded database's exception: a database error (platform/Errors.h)
// whose code is read from its message, written in the manner of the
// server's errors ("ORA-00942: table or view does not exist"). Messages
// never carry a password.
#include <QString>

#include "embedded_db/ServerErrors.h"
#include "platform/Errors.h"

namespace embedded {

class Error : public platform::DatabaseError {
 public:
  explicit Error(const QString& message) : DatabaseError(message, serverErrorCode(message)) {}
};

}  // namespace embedded
