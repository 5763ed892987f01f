/*
 * Checks number and date texts against tables of expected strings, in both directions. Most calls
 * are handed their FormatSettings, from brazilian() or english(), so their results do not hang on
 * shared state. The calls without that argument read the module-wide settings, which
 * ScopedFormatSettings replaces until the end of its block; the last two tests cover that path and
 * the return to the earlier values.
 */
#include <gtest/gtest.h>

#include "platform/DateTimeFormat.h"
#include "platform/NumberFormat.h"

using namespace platform;

namespace {
// Only the separators are set; the date and time layouts keep their defaults, which the "c"
// pattern and the short date texts below rely on.
FormatSettings brazilian() {
  FormatSettings s;
  s.decimalSeparator = ',';
  s.thousandSeparator = '.';
  s.dateSeparator = '/';
  s.timeSeparator = ':';
  return s;
}
// The defaults themselves must be a decimal point and a thousands comma for the English columns to
// hold.
FormatSettings english() { return FormatSettings(); }
}  // namespace

TEST(NumberFormat, FixedAndNumberTexts) {
  // Rounding comes before the sign and the grouping: -0.001 at two decimals is zero and loses its
  // minus, and 999.999 becomes 1000.00 and so gains a thousand separator that its own digits would
  // not call for.
  struct Case { double value; int decimals; const char* fixedBr; const char* numberBr; const char* numberEn; } cases[] = {
      {0, 2, "0,00", "0,00", "0.00"},
      {0, 0, "0", "0", "0"},
      {1234567.5, 2, "1234567,50", "1.234.567,50", "1,234,567.50"},
      {-1234.5, 1, "-1234,5", "-1.234,5", "-1,234.5"},
      {3.75, 0, "4", "4", "4"},
      {-0.001, 2, "0,00", "0,00", "0.00"},
      {999.999, 2, "1000,00", "1.000,00", "1,000.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(formatFixed(c.value, c.decimals, brazilian()), QString(c.fixedBr));
    EXPECT_EQ(formatNumber(c.value, c.decimals, brazilian()), QString(c.numberBr));
    EXPECT_EQ(formatNumber(c.value, c.decimals, english()), QString(c.numberEn));
  }
}

TEST(NumberFormat, DisplayPatterns) {
  const QString weight = "#,0.00;-#,0.00";
  // In a pattern, '.' and ',' only mark places; the settings supply the characters printed.
  // Sections stand for positive, negative and zero. The negative one gets the value without its
  // sign, so -2 under "(0.00)" gives "(2,00)", yet -0.001 rounds to zero first and shows no minus.
  // 1e21 is beyond a 64-bit integer and must still print every digit.
  struct Case { QString pattern; double value; const char* expected; } cases[] = {
      {weight, 1234.5, "1.234,50"},
      {weight, -1234.5, "-1.234,50"},
      {weight, 0, "0,00"},
      {weight, -0.001, "0,00"},
      {weight, 0.5, "0,50"},
      {weight, 1234567.891, "1.234.567,89"},
      {"0.##", 2.5, "2,5"},
      {"#.##", 0.25, ",25"},
      {"000", 7, "007"},
      {"#,0 \"kg\"", 1500, "1.500 kg"},
      {"0.00;(0.00);zero", -2, "(2,00)"},
      {"0.00;(0.00);zero", 0, "zero"},
      // A value exactly halfway rounds away from zero (9.5, 0.125 and
      // 2.675 are exact in binary; 2.675 is a little below its decimal).
      {"0", 9.5, "10"},
      {"#,0", 999.5, "1.000"},
      {weight, 0.125, "0,13"},
      {weight, -0.125, "-0,13"},
      {weight, 2.675, "2,67"},
      {"0", 1e21, "1000000000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern.toStdString());
    EXPECT_EQ(formatFloat(c.pattern, c.value, brazilian()), QString(c.expected));
  }
}

TEST(NumberFormat, ParsingUsesTheDecimalSeparator) {
  // An empty optional means the text is no number, which keeps it apart from a real 0. "12.5"
  // under Brazilian settings is refused rather than read as 125.
  struct Case { const char* text; std::optional<double> br; std::optional<double> en; } cases[] = {
      {"12", 12.0, 12.0},
      {" 12,5 ", 12.5, std::nullopt},
      {"12.5", std::nullopt, 12.5},
      {"-0,25", -0.25, std::nullopt},
      {"1.234,5", std::nullopt, std::nullopt},  // thousand separators are not numbers
      {"", std::nullopt, std::nullopt},
      {"abc", std::nullopt, std::nullopt},
      {"1e3", 1000.0, 1000.0},
      {",", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseFloat(c.text, brazilian()), c.br);
    EXPECT_EQ(parseFloat(c.text, english()), c.en);
  }
}

TEST(DateTimeFormat, PatternsAndSeparators) {
  DateTime v = DateTime::fromDateAndTime(QDate(2024, 3, 5), QTime(7, 8, 9));
  FormatSettings dashed = brazilian();
  dashed.dateSeparator = '-';
  dashed.timeSeparator = '.';
  // '/' and ':' in a pattern stand for the configured separators, as the dashed row shows. "mm" is
  // the month unless it follows the hours, while "n" is minutes.
  struct Case { const char* pattern; FormatSettings settings; const char* expected; } cases[] = {
      {"yymmdd", brazilian(), "240305"},
      {"dd/mm/yyyy", brazilian(), "05/03/2024"},
      {"dd/mm/yyyy hh:mm:ss", brazilian(), "05/03/2024 07:08:09"},  // mm after hh: minutes
      {"dd/mm/yyyy hh:mm:ss", dashed, "05-03-2024 07.08.09"},
      {"d/m/yy h:n:s", brazilian(), "5/3/24 7:8:9"},
      {"c", brazilian(), "05/03/2024 07:08:09"},
      {"\"dia\" dd", brazilian(), "dia 05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(formatDateTime(c.pattern, v, c.settings), QString(c.expected));
  }
  // At exactly midnight "c" leaves the time out.
  EXPECT_EQ(formatDateTime("c", v.dateOnly(), brazilian()), QString("05/03/2024"));
}

TEST(DateTimeFormat, ShortDateFollowsTheModuleSettings) {
  ScopedFormatSettings scoped(brazilian());
  EXPECT_EQ(formatShortDate(DateTime::fromDate(QDate(2024, 3, 1))), QString("01/03/2024"));
  EXPECT_EQ(parseShortDate("05/03/2024")->date(), QDate(2024, 3, 5));
  EXPECT_EQ(parseShortDate("5/3/24")->date(), QDate(2024, 3, 5));
  // A day the month lacks is refused, not rolled over into March.
  EXPECT_FALSE(parseShortDate("31/02/2024"));
  // What an input mask leaves when nothing is typed counts as no date.
  EXPECT_FALSE(parseShortDate("  /  /    "));
  EXPECT_FALSE(parseShortDate("2024-03-05"));
}

TEST(FormatSettings, ScopedSettingsAreRestored) {
  FormatSettings before = formatSettings();
  {
    ScopedFormatSettings scoped(brazilian());
    EXPECT_EQ(formatSettings().decimalSeparator, QChar(','));
    EXPECT_EQ(formatNumber(1234.5, 2), QString("1.234,50"));
  }
  EXPECT_EQ(formatSettings().decimalSeparator, before.decimalSeparator);
  EXPECT_EQ(formatSettings().shortDateFormat, QString("dd/mm/yyyy"));
}
