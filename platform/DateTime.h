#pragma once
// The module's date-time value: a 64-bit day count with the time of day as
// the fraction. Day 0 is 30 December 1899. Days before it are negative, and
// the fraction still counts forward from midnight: -1.25 is 29 December 1899
// at 06:00. Values with equal day and time compare equal even when written
// with different signs around day 0 (-0.25 and 0.25 are both 06:00 on day 0).
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstdint>
#include <optional>

namespace platform {

class DateTime {
 public:
  constexpr DateTime() = default;
  constexpr explicit DateTime(double days) : days_(days) {}

  constexpr double days() const { return days_; }

  static DateTime fromDate(const QDate& date);
  static DateTime fromDateAndTime(const QDate& date, const QTime& time);
  // Reads the calendar fields of the value as they stand (no time-zone shift).
  static DateTime fromQDateTime(const QDateTime& value);
  // The local clock now, to the millisecond.
  static DateTime now();

  // Calendar date and time of day; the time is rounded to the millisecond and
  // a rounding that reaches midnight moves to the next day.
  QDate date() const;
  QTime time() const;
  QDateTime toQDateTime() const;  // local time

  // The day alone (time 00:00).
  DateTime dateOnly() const;

  // The value on a continuous line of days, for ordering and differences:
  // the whole days toward zero plus the time of day. -1.25 (29 December 1899
  // at 06:00) is -0.75, so it comes before -1.75 (18:00 that day, -0.25).
  double linearDays() const;

  // Compare the moments the values stand for.
  friend bool operator==(DateTime a, DateTime b) { return a.linearDays() == b.linearDays(); }
  friend bool operator<(DateTime a, DateTime b) { return a.linearDays() < b.linearDays(); }

 private:
  double days_ = 0.0;
};

// Day number of 30 December 1899 in the Julian day count that QDate uses.
inline constexpr std::int64_t kDateTimeEpochJulianDay = 2415019;

}  // namespace platform
