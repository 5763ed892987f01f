#include "platform/DateTimeFormat.h"

namespace platform {
namespace {

int runLength(const QString& p, int i) {
  QChar c = p.at(i).toLower();
  int n = 1;
  while (i + n < p.size() && p.at(i + n).toLower() == c) ++n;
  return n;
}

QString pad(int v, int width) { return QString::number(v).rightJustified(width, '0'); }

}  // namespace

QString formatDateTime(const QString& pattern, DateTime value, const FormatSettings& s) {
  const QDate date = value.date();
  const QTime time = value.time();
  QString out;
  bool afterHour = false;
  for (int i = 0; i < pattern.size();) {
    QChar c = pattern.at(i);
    QChar lower = c.toLower();
    if (c == '"' || c == '\'') {
      int end = pattern.indexOf(c, i + 1);
      if (end < 0) end = pattern.size();
      out += pattern.mid(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    if (c == '/') { out += s.dateSeparator; ++i; continue; }
    if (c == ':') { out += s.timeSeparator; ++i; continue; }
    int n = runLength(pattern, i);
    if (lower == 'd') {
      out += n >= 2 ? pad(date.day(), 2) : QString::number(date.day());
      afterHour = false;
    } else if (lower == 'm') {
      if (afterHour) out += n >= 2 ? pad(time.minute(), 2) : QString::number(time.minute());
      else out += n >= 2 ? pad(date.month(), 2) : QString::number(date.month());
      afterHour = false;
    } else if (lower == 'y') {
      out += n <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
      afterHour = false;
    } else if (lower == 'h') {
      out += n >= 2 ? pad(time.hour(), 2) : QString::number(time.hour());
      afterHour = true;
    } else if (lower == 'n') {
      out += n >= 2 ? pad(time.minute(), 2) : QString::number(time.minute());
      afterHour = false;
    } else if (lower == 's') {
      out += n >= 2 ? pad(time.second(), 2) : QString::number(time.second());
      afterHour = false;
    } else if (lower == 'z') {
      out += n >= 3 ? pad(time.msec(), 3) : QString::number(time.msec());
      afterHour = false;
    } else if (lower == 'c' && n == 1) {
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
      if (fields.at(k).trimmed().size() <= 2) y += y < 50 ? 2000 : 1900;
    }
  }
  QDate date(y, m, d);
  if (!date.isValid()) return std::nullopt;
  return DateTime::fromDate(date);
}

}  // namespace platform
