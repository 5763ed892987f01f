#pragma once
// The server's NUMBER: a decimal of up to 38 significant digits whose
// magnitude stays below 1E126 (a result smaller than 1E-130 becomes zero).
// Arithmetic is decimal, so 0.1 + 0.2 is exactly .3; every result is
// rounded to 38 significant digits, half away from zero, and a result
// beyond the range throws NumberError with ORA-01426.
//
// Coefficients live in a 128-bit integer; the rare intermediate results
// wider than that (products of two long numbers, sums of numbers far apart
// in magnitude) are computed with GMP's integers.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "embedded_db/values/ServerErrors.h"

namespace embedded {

// A failure of number arithmetic in the server's words ("ORA-01426: numeric
// overflow", "ORA-01476: divisor is equal to zero", ...), kept as its text:
// it becomes a function's error or the statement's.
class NumberError : public std::runtime_error {
 public:
  template <typename... Details>
  explicit NumberError(const ServerMessage& m, const Details&... details)
      : std::runtime_error(messageUtf8(m, details...)) {}
};

class Decimal {
 public:
  using Coefficient = unsigned __int128;
  static constexpr int kDigits = 38;

  Decimal() = default;  // zero
  static Decimal fromInt(std::int64_t value);
  // A double rounded to 15 significant digits (the digits a double holds).
  // Throws NumberError for an infinity or NaN, and past the range.
  static Decimal fromDouble(double value);
  // A number text as TO_NUMBER reads it: blanks around, a sign, digits with
  // at most one decimal point, an optional exponent ("1E+20", "-.5e3").
  // Nothing for any other text; throws NumberError past the range.
  static std::optional<Decimal> parse(std::string_view text);
  // ±coefficient × 10^exponent, rounded and range-checked.
  static Decimal make(bool negative, Coefficient coefficient, int exponent);

  bool isZero() const { return coef_ == 0; }
  bool negative() const { return neg_; }
  int sign() const { return coef_ == 0 ? 0 : neg_ ? -1 : 1; }
  Coefficient coefficient() const { return coef_; }
  int exponent() const { return exp_; }
  bool isInteger() const;
  // The value when it is a whole number within 64 bits.
  std::optional<std::int64_t> toInt64() const;
  double toDouble() const;
  // Significant digits ("0" for zero) and the power of ten of the first one.
  int significantDigits() const;
  std::string digits() const;
  int leadExponent() const;
  // The server's number text (see platform/NumberText.h).
  std::string toText() const;

  int compare(const Decimal& other) const;
  bool operator==(const Decimal& o) const { return compare(o) == 0; }
  bool operator<(const Decimal& o) const { return compare(o) < 0; }
  Decimal negated() const;
  Decimal abs() const;

 private:
  Coefficient coef_ = 0;  // below 10^38, trailing zeros removed
  int exp_ = 0;
  bool neg_ = false;      // never for zero
};

Decimal operator+(const Decimal& a, const Decimal& b);
Decimal operator-(const Decimal& a, const Decimal& b);
Decimal operator*(const Decimal& a, const Decimal& b);
// Throws NumberError ORA-01476 for a zero divisor.
Decimal operator/(const Decimal& a, const Decimal& b);

// ROUND / TRUNC to `places` fraction digits (negative: left of the point).
Decimal roundTo(const Decimal& x, std::int64_t places);
Decimal truncTo(const Decimal& x, std::int64_t places);
Decimal floorOf(const Decimal& x);
Decimal ceilOf(const Decimal& x);
// MOD: a - b * TRUNC(a / b), and a itself for b = 0.
Decimal modOf(const Decimal& a, const Decimal& b);
// REMAINDER: a - b * N, N the integer nearest a / b (the even one on a tie);
// a zero divisor throws ORA-01476.
Decimal remainderOf(const Decimal& a, const Decimal& b);
// POWER: exact for whole exponents (to 38 digits), through binary floating
// point otherwise; a negative base with a fractional exponent and zero to a
// negative power throw ORA-01428.
Decimal powerOf(const Decimal& base, const Decimal& exponent);
// SQRT to 38 digits; a negative argument throws ORA-01428.
Decimal sqrtOf(const Decimal& x);

// A byte string whose byte-wise order is the numbers' order, and back.
std::string sortKey(const Decimal& x);
std::optional<Decimal> fromSortKey(std::string_view key);

}  // namespace embedded
