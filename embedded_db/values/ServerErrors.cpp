/*
 * Writes the code in front of a message and reads it back from text, so an error that travelled as
 * a string regains its number.
 */
#include "embedded_db/values/ServerErrors.h"

namespace embedded {

QString detail::prefixed(const ServerMessage& m, const QString& text) {
  if (m.number == 0) return text;
  // The text is appended after arg() has run, so a percent sign in it survives.
  return QStringLiteral("%1-%2: ").arg(m.plsql ? "PLS" : "ORA").arg(m.number, 5, 10, QChar('0')) + text;
}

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

platform::DatabaseError serverErrorFromText(const QString& message) {
  return platform::DatabaseError(message, serverErrorCode(message));
}

}  // namespace embedded
