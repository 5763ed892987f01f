/*
 * Converts between the signed day count and Qt's calendar types by shifting whole days by the
 * Julian number of day 0. Values built from a clock or a QDateTime pass through fromDateAndTime,
 * and date() and time() both read back through split, so the two agree when rounding reaches
 * midnight.
 */
#include "platform/DateTime.h"

#include <cmath>

namespace platform {
namespace {
constexpr std::int64_t kMsPerDay = 86400000;

// Splits a value into whole days (toward zero) and milliseconds into that day.
void split(double value, std::int64_t& day, std::int64_t& ms) {
  double whole = std::trunc(value);
  // The sign belongs to the day alone: -1.25 gives day -1 and fraction 0.25, which is 21600000 ms
  // or 06:00.
  double fraction = std::fabs(value - whole);
  day = static_cast<std::int64_t>(whole);
  ms = static_cast<std::int64_t>(std::llround(fraction * kMsPerDay));
  // For example, 2.999999999 rounds to 86400000 ms, which becomes day 3 at 0 ms; left alone, it
  // would be out of range for QTime.
  if (ms >= kMsPerDay) {  // rounded up to midnight: the next calendar day
    ms -= kMsPerDay;
    day += 1;
  }
}
}  // namespace

DateTime DateTime::fromDate(const QDate& date) {
  return DateTime(static_cast<double>(date.toJulianDay() - kDateTimeEpochJulianDay));
}

DateTime DateTime::fromDateAndTime(const QDate& date, const QTime& time) {
  double day = static_cast<double>(date.toJulianDay() - kDateTimeEpochJulianDay);
  double fraction = static_cast<double>(time.msecsSinceStartOfDay()) / kMsPerDay;
  // Before day 0 the fraction is subtracted to grow away from zero: day -1 at 06:00 is -1.25.
  // Adding would give -0.75, which split reads as day 0 at 18:00.
  return DateTime(day >= 0 ? day + fraction : day - fraction);
}

DateTime DateTime::fromQDateTime(const QDateTime& value) {
  return fromDateAndTime(value.date(), value.time());
}

DateTime DateTime::now() { return fromQDateTime(QDateTime::currentDateTime()); }

QDate DateTime::date() const {
  std::int64_t day, ms;
  split(days_, day, ms);
  return QDate::fromJulianDay(day + kDateTimeEpochJulianDay);
}

QTime DateTime::time() const {
  std::int64_t day, ms;
  split(days_, day, ms);
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

QDateTime DateTime::toQDateTime() const { return QDateTime(date(), time()); }

DateTime DateTime::dateOnly() const { return fromDate(date()); }

double DateTime::linearDays() const {
  const double whole = std::trunc(days_);
  return whole + std::fabs(days_ - whole);
}

}  // namespace platform
