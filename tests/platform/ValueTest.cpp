/*
 * Checks the texts that a Value and a double turn into, and how a Value converts and compares. Two
 * tables pair inputs with their expected text; the last test goes through null, failed parsing,
 * kinds and equality.
 */
#include <gtest/gtest.h>

#include "platform/Value.h"

using platform::DateTime;
using platform::Value;
using platform::ValueKind;

TEST(Value, TextIsWhatTheDatabasePrints) {
  struct Case { Value value; const char* text; } cases[] = {
      {Value(), ""},
      {Value(std::int64_t(7)), "7"},
      {Value(7.0), "7"},
      {Value(1234.5), "1234.5"},
      {Value(-0.1), "-0.1"},
      {Value(QString("abc")), "abc"},
      {Value(DateTime::fromDateAndTime(QDate(2024, 3, 5), QTime(18, 0, 1))), "05/03/2024 18:00:01"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.toText(), QString(c.text));
}

// Both texts round to fifteen significant digits, so 0.1 + 0.2, held as 0.30000000000000004, ends
// in a plain 3. They differ only in the zero before the decimal point, which the server form
// drops.
TEST(Value, NumberTextsHoldFifteenDigits) {
  const struct {
    double value;
    const char* server;
    const char* display;
  } cases[] = {
      {0.1 + 0.2, ".3", "0.3"},
      {-0.25, "-.25", "-0.25"},
      {1.0 / 3, ".333333333333333", "0.333333333333333"},
      {123456789012345678.0, "123456789012346000", "123456789012346000"},
      {1e20, "100000000000000000000", "100000000000000000000"},
      {1e100, "1E+100", "1E+100"},
      {-1.5e-70, "-1.5E-70", "-1.5E-70"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::databaseNumberText(c.value), QString(c.server));
    EXPECT_EQ(platform::displayNumberText(c.value), QString(c.display));
    EXPECT_EQ(Value(c.value).toText(), QString(c.display));
  }
}

TEST(Value, NullAndConversions) {
  Value null;
  EXPECT_TRUE(null.isNull());
  EXPECT_EQ(null.toInt(), 0);
  EXPECT_EQ(null.toFloat(), 0.0);
  bool ok = true;
  EXPECT_EQ(Value("12.5").toFloat(&ok), 12.5);
  EXPECT_TRUE(ok);
  // The 0.0 returned for unreadable text could equally be a real zero; only the flag tells them
  // apart.
  EXPECT_EQ(Value("x").toFloat(&ok), 0.0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Value(2.5).kind(), ValueKind::Float);
  EXPECT_EQ(Value(3).kind(), ValueKind::Integer);
  EXPECT_EQ(Value(QByteArray("\x01\x02", 2)).toBytes().size(), 2);
  EXPECT_TRUE(Value(3) == Value(std::int64_t(3)));
  EXPECT_FALSE(Value(3) == Value(3.0));  // kinds differ
}
