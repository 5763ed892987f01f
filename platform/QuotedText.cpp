/*
 * Works through the text one UTF-16 unit at a time; the control ranges 00-1F and 7F-9F become two
 * upper-case hex digits, so a tab gives \x09.
 */
#include "platform/QuotedText.h"

namespace platform {

QString quoted(QStringView text) {
  QString out(QLatin1Char('"'));
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
      out += QStringLiteral("\\x") + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    } else {
      if (c == QLatin1Char('"') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
      out += c;
    }
  }
  return out + QLatin1Char('"');
}

}  // namespace platform
