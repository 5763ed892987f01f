/*
 * Writes dates and times by walking a pattern one run of equal letters at a time, and reads a
 * typed date back with the field order of the short date pattern. formatDateTime splits the value
 * into date and time once, then appends each run to one output string; its c token calls it again
 * with the settings' own patterns. parseShortDate goes the other way and answers bad text with
 * nullopt instead of an exception.
 */
#include "platform/DateTimeFormat.h"

namespace platform {
namespace {

// Counts without regard to case, so "dD" is a run of 2. The result is at least 1, which keeps the
// caller's loop moving forward.
int runLength(const QString& p, int i) {
  QChar c = p.at(i).toLower();
  int n = 1;
  while (i + n < p.size() && p.at(i + n).toLower() == c) ++n;
  return n;
}

// Appends v in decimal, with leading zeros up to `width` digits (what
// QString::number(v).rightJustified(width, '0') gives), without a text of
// its own: a report formats dates by the million.
void appendPadded(QString& out, int v, int width) {
  // The digit loop below needs v >= 0, since the remainder of a negative number is negative and
  // would not map to a digit.
  if (v < 0) {
    out += QString::number(v).rightJustified(width, '0');
    return;
  }
  char digits[16];
  int n = 0;
  // Digits come out last first and are copied back in reverse. The body runs once even for 0, so 0
  // with width 2 gives "00", and 7 gives "07".
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  for (int k = n; k < width; ++k) out += QLatin1Char('0');
  while (n) out += QLatin1Char(digits[--n]);
}

}  // namespace

QString formatDateTime(const QString& pattern, DateTime value, const FormatSettings& s) {
  const QDate date = value.date();
  const QTime time = value.time();
  QString out;
  out.reserve(pattern.size() + 16);
  // Makes "mm" mean minutes in "hh:mm" but month in "dd/mm". Separators, quoted text and unknown
  // characters leave it set, so it lasts until the next date or time token.
  bool afterHour = false;
  for (int i = 0; i < pattern.size();) {
    QChar c = pattern.at(i);
    QChar lower = c.toLower();
    if (c == '"' || c == '\'') {
      int end = pattern.indexOf(c, i + 1);
      // A quote left open takes the rest of the pattern as text, and i then lands past the end and
      // stops the loop.
      if (end < 0) end = pattern.size();
      out += pattern.mid(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    if (c == '/') { out += s.dateSeparator; ++i; continue; }
    if (c == ':') { out += s.timeSeparator; ++i; continue; }
    int n = runLength(pattern, i);
    if (lower == 'd') {
      appendPadded(out, date.day(), n >= 2 ? 2 : 1);
      afterHour = false;
    } else if (lower == 'm') {
      if (afterHour) appendPadded(out, time.minute(), n >= 2 ? 2 : 1);
      else appendPadded(out, date.month(), n >= 2 ? 2 : 1);
      afterHour = false;
    } else if (lower == 'y') {
      // Three letters already give the full year: for 2024, "yy" prints 24 and "yyy" prints 2024.
      if (n <= 2) appendPadded(out, date.year() % 100, 2);
      else appendPadded(out, date.year(), 4);
      afterHour = false;
    } else if (lower == 'h') {
      appendPadded(out, time.hour(), n >= 2 ? 2 : 1);
      afterHour = true;
    } else if (lower == 'n') {
      appendPadded(out, time.minute(), n >= 2 ? 2 : 1);
      afterHour = false;
    } else if (lower == 's') {
      appendPadded(out, time.second(), n >= 2 ? 2 : 1);
      afterHour = false;
    } else if (lower == 'z') {
      appendPadded(out, time.msec(), n >= 3 ? 3 : 1);
      afterHour = false;
    } else if (lower == 'c' && n == 1) {
      // The settings' patterns must not hold a lone c themselves, or this call would recurse
      // without end. A longer run such as "cc" is no token and is copied as text.
      out += formatDateTime(s.shortDateFormat, value, s);
      if (time.msecsSinceStartOfDay() != 0) out += ' ' + formatDateTime(s.longTimeFormat, value, s);
      afterHour = false;
    } else {
      out += pattern.mid(i, n);
    }
    i += n;
  }
  return out;
}

QString formatShortDate(DateTime value, const FormatSettings& s) {
  return formatDateTime(s.shortDateFormat, value, s);
}

std::optional<DateTime> parseShortDate(const QString& text, const FormatSettings& s) {
  const QStringList fields = text.trimmed().split(s.dateSeparator);
  if (fields.size() != 3) return std::nullopt;
  // The order of day, month and year follows the short date format.
  QString order;
  // Keeps the first appearance of each letter: "dd/mm/yyyy" gives "dmy" and "yyyy/mm/dd" gives
  // "ymd". A pattern that lacks one of the three falls back to "dmy".
  for (QChar c : s.shortDateFormat.toLower())
    if ((c == 'd' || c == 'm' || c == 'y') && !order.contains(c)) order += c;
  if (order.size() != 3) order = "dmy";
  int d = 0, m = 0, y = 0;
  for (int k = 0; k < 3; ++k) {
    bool ok = false;
    int v = fields.at(k).trimmed().toInt(&ok);
    if (!ok || fields.at(k).trimmed().isEmpty()) return std::nullopt;
    if (order.at(k) == 'd') d = v;
    else if (order.at(k) == 'm') m = v;
    else {
      y = v;
      // The typed length decides, not the value: "49" becomes 2049 and "50" becomes 1950, but
      // "0049" stays year 49.
      if (fields.at(k).trimmed().size() <= 2) y += y < 50 ? 2000 : 1900;
    }
  }
  QDate date(y, m, d);
  // Day and month ranges are checked only here, by the calendar, so 30/02/2024 is refused.
  if (!date.isValid()) return std::nullopt;
  return DateTime::fromDate(date);
}

}  // namespace platform
