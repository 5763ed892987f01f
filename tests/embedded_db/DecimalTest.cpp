// The decimal numbers of the embedded database where their results need
// more than 128 bits or more than 38 digits (the expected values are the
// exact results rounded to 38 significant digits, half away from zero).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "embedded_db/values/Decimal.h"

using embedded::Decimal;

namespace {

// Checks decimal arithmetic, parsing and sort keys by comparing results with exact texts. Operands
// are built from text, not from a double, so no binary fraction can disturb the expected digits.
// The helper dereferences the parse result unchecked and may be given only texts that parse;
// malformed ones go straight to the parser, whose empty result is the thing tested.
Decimal num(const char* text) { return *Decimal::parse(text); }

// 1 - 6e-39 is 38 nines followed by a 4, so it rounds down to 38 nines, while 1 - 1e-45 rounds
// back up to 1.
TEST(DecimalTest, WideIntermediatesRoundTo38Digits) {
  const struct {
    char op;
    const char* a;
    const char* b;
    const char* result;
  } cases[] = {
      {'+', "1e30", "1e-30", "1000000000000000000000000000000"},
      {'+', "123456789012345678901234567890123456.78", "0.004", "123456789012345678901234567890123456.78"},
      {'+', "99999999999999999999999999999999999999", "1", "100000000000000000000000000000000000000"},
      {'-', "1", "1e-45", "1"},
      {'-', "1", "6e-39", ".99999999999999999999999999999999999999"},
      {'*', "12345678901234567890123", "10000000000000000000001", "123456789012345678901242345678901234570000000"},
      {'*', "99999999999999999999", "99999999999999999999", "9999999999999999999800000000000000000000"},
      {'/', "1", "3", ".33333333333333333333333333333333333333"},
      {'/', "2", "3", ".66666666666666666666666666666666666667"},
      {'/', "-1", "7", "-.14285714285714285714285714285714285714"},
      {'/', "1", "12345678901234567890123456789012345678", "8.1000000729000006633900060368490549359E-38"},
      {'/', "123.456", "0.001", "123456"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
    const Decimal a = num(c.a), b = num(c.b);
    // Any sign other than plus, minus and times divides.
    const Decimal r = c.op == '+' ? a + b : c.op == '-' ? a - b : c.op == '*' ? a * b : a / b;
    EXPECT_EQ(r.toText(), c.result);
  }
  // Texts longer than 38 digits round as they are read.
  EXPECT_EQ(num("1.23456789012345678901234567890123456789012").toText(), "1.2345678901234567890123456789012345679");
  EXPECT_FALSE(Decimal::parse("1e"));
  EXPECT_FALSE(Decimal::parse("1.2.3"));
  // The two ends of the range differ: 9.99e126 is too large and throws, while 1e-140 is too small
  // and becomes zero.
  EXPECT_THROW(num("9.99e125") * num("10"), embedded::NumberError);
  EXPECT_TRUE((num("1e-130") * num("1e-10")).isZero());
}

TEST(DecimalTest, SortKeysOrderAsTheNumbers) {
  std::vector<Decimal> numbers;
  for (const char* t : {"-1e100", "-12.5", "-12.25", "-1", "-.5", "-.0001", "0", "1e-100", ".12", ".1201", "1", "1.5",
                        "10", "99999999999999999999999999999999999999", "1e120"})
    numbers.push_back(num(t));
  // Only neighbours are compared, so the list above must stay strictly ascending. Each key must
  // also convert back to the same text, which shows that no digit is lost.
  for (size_t i = 0; i + 1 < numbers.size(); ++i) {
    SCOPED_TRACE(numbers[i].toText());
    EXPECT_LT(embedded::sortKey(numbers[i]), embedded::sortKey(numbers[i + 1]));
    EXPECT_EQ(embedded::fromSortKey(embedded::sortKey(numbers[i]))->toText(), numbers[i].toText());
  }
}

}  // namespace
