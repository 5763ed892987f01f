/*
 * Pins down how DateTime turns a calendar moment into a count of days from 30/12/1899 00:00 and
 * back. The whole part, cut toward zero, picks the day, and the size of the fraction gives the
 * time, so below zero a smaller number can be a later moment. The tests go from fixed pairs and
 * round trips to ordering, rounding at midnight and dropping the time.
 */
#include <gtest/gtest.h>

#include "platform/DateTime.h"

using platform::DateTime;

TEST(DateTime, KnownDayCounts) {
  struct Case { QDate date; QTime time; double days; } cases[] = {
      {QDate(1899, 12, 30), QTime(0, 0), 0.0},
      {QDate(1899, 12, 31), QTime(12, 0), 1.5},
      {QDate(2024, 3, 5), QTime(0, 0), 45356.0},
      {QDate(2024, 3, 5), QTime(18, 0), 45356.75},
      {QDate(1899, 12, 29), QTime(6, 0), -1.25},   // time counts forward from midnight
      {QDate(1800, 1, 1), QTime(0, 0), -36522.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
    EXPECT_DOUBLE_EQ(DateTime::fromDateAndTime(c.date, c.time).days(), c.days);
    DateTime back(c.days);
    EXPECT_EQ(back.date(), c.date);
    EXPECT_EQ(back.time(), c.time);
  }
}

TEST(DateTime, RoundTripsDatesAndTimesWithSeconds) {
  const QDate dates[] = {QDate(1, 1, 1), QDate(1850, 7, 14), QDate(1899, 12, 29), QDate(1899, 12, 30),
                         QDate(1900, 2, 28), QDate(2000, 2, 29), QDate(2024, 3, 6), QDate(9999, 12, 31)};
  const QTime times[] = {QTime(0, 0, 0), QTime(0, 0, 1), QTime(12, 34, 56), QTime(18, 0, 0), QTime(23, 59, 59)};
  for (const QDate& d : dates)
    for (const QTime& t : times) {
      // Near year 9999 a double resolves a day count to about 40 microseconds, and one second
      // (1/86400) has no exact binary form, so reading must round to give back the whole second.
      DateTime v = DateTime::fromDateAndTime(d, t);
      ASSERT_EQ(v.date(), d) << d.toString(Qt::ISODate).toStdString() << ' ' << t.toString().toStdString();
      ASSERT_EQ(v.time(), t) << d.toString(Qt::ISODate).toStdString() << ' ' << t.toString().toStdString();
    }
}

TEST(DateTime, DayZeroReadsTheSameWithEitherSign) {
  EXPECT_EQ(DateTime(-0.25).date(), QDate(1899, 12, 30));
  EXPECT_EQ(DateTime(-0.25).time(), QTime(6, 0));
}

// Before day 0 the time counts forward while the day counts backward, so the
// raw numbers do not order moments: comparisons go by the moment.
TEST(DateTime, MomentsOrderAcrossDayZero) {
  const struct {
    double earlier, later;
  } ordered[] = {
      {-1.25, -1.75},  // 29/12/1899 06:00 before 18:00
      {-1.0, -1.5},    // 29/12/1899 00:00 before 12:00
      {-2.9, -1.0},    // 28/12/1899 21:36 before 29/12/1899 00:00
      {-1.75, -0.25},  // 29/12/1899 18:00 before 30/12/1899 06:00
      {-0.25, 0.5},    // 30/12/1899 06:00 before 12:00
      {-36522.5, 45356.25},
  };
  for (const auto& c : ordered) {
    SCOPED_TRACE(std::to_string(c.earlier) + " < " + std::to_string(c.later));
    EXPECT_TRUE(DateTime(c.earlier) < DateTime(c.later));
    EXPECT_FALSE(DateTime(c.later) < DateTime(c.earlier));
    EXPECT_FALSE(DateTime(c.earlier) == DateTime(c.later));
  }
  // Day 0 at 06:00 written with either sign is one moment.
  EXPECT_TRUE(DateTime(-0.25) == DateTime(0.25));
  EXPECT_FALSE(DateTime(-0.25) < DateTime(0.25) || DateTime(0.25) < DateTime(-0.25));
  // The linear count adds the fraction instead of mirroring it: -1 + 0.25 = -0.75.
  EXPECT_DOUBLE_EQ(DateTime(-1.25).linearDays(), -0.75);
}

TEST(DateTime, RoundingToMidnightMovesToTheNextDay) {
  // About 9 microseconds before midnight: the time rounds up to 24:00, so the date has to carry
  // along or the result would be a day early.
  DateTime almost(45356.0 + 0.9999999999);
  EXPECT_EQ(almost.date(), QDate(2024, 3, 6));
  EXPECT_EQ(almost.time(), QTime(0, 0));
  // Here the carry goes from day -2 to day -1, toward zero, not to -3.
  DateTime negative(-2.9999999999);  // 28 Dec 1899, a hair before 24:00
  EXPECT_EQ(negative.date(), QDate(1899, 12, 29));
  EXPECT_EQ(negative.time(), QTime(0, 0));
}

TEST(DateTime, DateOnlyDropsTheTime) {
  DateTime v = DateTime::fromDateAndTime(QDate(2024, 3, 5), QTime(18, 0));
  EXPECT_DOUBLE_EQ(v.dateOnly().days(), 45356.0);
  // Cutting toward zero keeps day -1; a floor would give -2, the 28th.
  EXPECT_EQ(DateTime(-1.25).dateOnly().date(), QDate(1899, 12, 29));
}
