#include "embedded_db/ServerErrors.h"

namespace embedded {

int serverErrorCode(const QString& message) {
  // "ORA-" or "PLS-", five digits, a colon.
  if (message.size() < 10 || message[3] != '-' || message[9] != ':') return 0;
  bool digits = false;
  const int number = message.mid(4, 5).toInt(&digits);
  if (!digits) return 0;
  if (message.startsWith("ORA")) return number;
  if (message.startsWith("PLS")) return 6550;
  return 0;
}

}  // namespace embedded
