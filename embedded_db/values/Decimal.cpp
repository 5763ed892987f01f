/*
 * Decimal arithmetic on values held as a sign, a 128-bit coefficient and a power of ten. Computed
 * results pass through make, which rounds to 38 digits, strips trailing zeros and checks the
 * range, so the other methods can rely on that form. The operators try 128-bit arithmetic first;
 * when a shift, sum or product does not fit, they redo the work in GMP integers, and fromBig
 * rounds the wide result before make sees it. Remainders, powers, roots and rounding reuse these
 * steps, and the sort keys turn a value into ordered bytes and back.
 */
#include "embedded_db/values/Decimal.h"

#include <gmp.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/NumberText.h"

namespace embedded {
namespace {

using U128 = Decimal::Coefficient;

constexpr int kMaxLead = 125;   // the first digit of a NUMBER is worth at most 10^125
constexpr int kMinLead = -130;  // and at least 10^-130
// Cap on the exponent that parse reads. It lies far outside the range, so "1e999999" still
// overflows and "1e-999999" still becomes zero, while e * 10 cannot overflow a long.
constexpr int kExponentClamp = 100000;

// Powers 10^0 to 10^38, the last that fits in 128 bits. The multiplication after the final entry
// wraps, which unsigned arithmetic permits, and is not stored.
struct Pow10Table {
  U128 v[39];
  constexpr Pow10Table() : v{} {
    U128 p = 1;
    for (int i = 0; i < 39; ++i) {
      v[i] = p;
      p *= 10;
    }
  }
};
constexpr Pow10Table kPow;
// There is no bounds check: n must lie in 0 to 38, so callers limit their shift first.
U128 pow10(int n) { return kPow.v[n]; }

const double kPow10d[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

[[noreturn]] void overflow() { throw NumberError(msg::kNumericOverflow); }

int bitLength(U128 c) {
  const auto hi = static_cast<std::uint64_t>(c >> 64);
  const auto lo = static_cast<std::uint64_t>(c);
  if (hi) return 128 - __builtin_clzll(hi);
  return lo ? 64 - __builtin_clzll(lo) : 0;
}

// Decimal digits of a non-zero coefficient (up to 39).
int digitCount(U128 c) {
  if (c == 0) return 0;
  // 1233 / 4096 approximates log10(2), so t is the digit count or one less, and the table settles
  // which. Both 999 and 1000 have 10 bits and give t = 3; only 1000 reaches 10^3, so it has 4
  // digits and 999 has 3.
  const int t = (bitLength(c) * 1233) >> 12;
  return c >= kPow.v[t] ? t + 1 : t;
}

// ---- GMP for the intermediate results wider than 128 bits ----
struct Big {
  mpz_t v;
  Big() { mpz_init(v); }
  explicit Big(U128 c) {
    mpz_init_set_ui(v, static_cast<unsigned long>(c >> 64));
    mpz_mul_2exp(v, v, 64);
    mpz_add_ui(v, v, static_cast<unsigned long>(static_cast<std::uint64_t>(c)));
  }
  ~Big() { mpz_clear(v); }
  // A copy would share the GMP storage, and both destructors would free it.
  Big(const Big&) = delete;
  Big& operator=(const Big&) = delete;
  void timesPow10(unsigned long k) {
    Big p;
    mpz_ui_pow_ui(p.v, 10, k);
    mpz_mul(v, v, p.v);
  }
};

// Reads just the two lowest limbs, so z must be below 2^128. An absent second limb reads as zero,
// which makes short values work too.
U128 smallOf(const mpz_t z) {
  return (static_cast<U128>(mpz_getlimbn(z, 1)) << 64) | static_cast<U128>(mpz_getlimbn(z, 0));
}

// ±z × 10^exponent for a non-negative z of any size.
Decimal fromBig(bool negative, const mpz_t z, int exponent) {
  if (mpz_sgn(z) == 0) return Decimal();
  // mpz_sizeinbase may report one digit too many in base 10, so the comparison with 10^(n-1) below
  // corrects it.
  int n = static_cast<int>(mpz_sizeinbase(z, 10));
  {
    Big lower;
    mpz_ui_pow_ui(lower.v, 10, static_cast<unsigned long>(n - 1));
    if (mpz_cmp(z, lower.v) < 0) --n;
  }
  if (n <= Decimal::kDigits) return Decimal::make(negative, smallOf(z), exponent);
  const int k = n - Decimal::kDigits;
  Big p, q, r;
  mpz_ui_pow_ui(p.v, 10, static_cast<unsigned long>(k));
  mpz_tdiv_qr(q.v, r.v, z, p.v);
  // Half away from zero: twice the remainder is compared with the divisor, which avoids halving.
  // The carry can turn 38 nines into 10^38, still small enough for smallOf, and make brings it
  // back to one digit.
  mpz_mul_2exp(r.v, r.v, 1);
  if (mpz_cmp(r.v, p.v) >= 0) mpz_add_ui(q.v, q.v, 1);
  return Decimal::make(negative, smallOf(q.v), exponent + k);
}

// Whole magnitudes of a and b on the scale of the smaller exponent.
struct Aligned {
  bool small = true;
  U128 a = 0, b = 0;
  int exponent = 0;
};

// 1.5 and 0.25 (15 × 10^-1 and 25 × 10^-2) become 150 and 25 at exponent -2. On false, out may be
// partly filled and must not be used; callers go on to alignBig.
bool alignSmall(const Decimal& x, const Decimal& y, Aligned& out) {
  out.exponent = std::min(x.exponent(), y.exponent());
  const int dx = x.exponent() - out.exponent, dy = y.exponent() - out.exponent;
  if (dx > 38 || dy > 38) return false;
  if (__builtin_mul_overflow(x.coefficient(), pow10(dx), &out.a)) return false;
  if (__builtin_mul_overflow(y.coefficient(), pow10(dy), &out.b)) return false;
  return true;
}

void alignBig(const Decimal& x, const Decimal& y, Big& a, Big& b, int& exponent) {
  exponent = std::min(x.exponent(), y.exponent());
  Big xa(x.coefficient()), yb(y.coefficient());
  mpz_set(a.v, xa.v);
  mpz_set(b.v, yb.v);
  a.timesPow10(static_cast<unsigned long>(x.exponent() - exponent));
  b.timesPow10(static_cast<unsigned long>(y.exponent() - exponent));
}

}  // namespace

// ---- construction ----
Decimal Decimal::make(bool negative, Coefficient c, int exponent) {
  Decimal d;
  if (c == 0) return d;
  // Dropping one digit is enough, since 128 bits end near 3.4 × 10^38.
  if (c >= pow10(kDigits)) {  // 39 digits: round the last one off
    const U128 q = c / 10;
    const unsigned r = static_cast<unsigned>(c % 10);
    c = r >= 5 ? q + 1 : q;
    ++exponent;
    if (c == pow10(kDigits)) {
      c = pow10(kDigits - 1);
      ++exponent;
    }
  }
  // Stripping zeros is what lets isInteger and toInt64 judge by the exponent's sign alone: 10 ×
  // 10^-1 would otherwise look like a fraction. Coefficients that fit in 64 bits take the cheaper
  // division.
  if (static_cast<std::uint64_t>(c >> 64) == 0) {
    auto s = static_cast<std::uint64_t>(c);
    while (s % 10 == 0) {
      s /= 10;
      ++exponent;
    }
    c = s;
  } else {
    while (c % 10 == 0) {
      c /= 10;
      ++exponent;
    }
  }
  // The range applies to the first digit, after rounding: 12345 × 10^-2 has lead -2 + 5 - 1 = 2.
  // Below the minimum, d is still the untouched zero.
  const int lead = exponent + digitCount(c) - 1;
  if (lead > kMaxLead) overflow();
  if (lead < kMinLead) return d;
  d.coef_ = c;
  d.exp_ = exponent;
  d.neg_ = negative;
  return d;
}

Decimal Decimal::fromInt(std::int64_t value) {
  const bool neg = value < 0;
  const U128 c = neg ? static_cast<U128>(-static_cast<__int128>(value)) : static_cast<U128>(value);
  return make(neg, c, 0);
}

Decimal Decimal::fromDouble(double value) {
  if (!std::isfinite(value)) overflow();
  std::uint64_t c;
  int e;
  platform::doubleDigits(value, c, e);
  return make(value < 0, c, e);
}

std::optional<Decimal> Decimal::parse(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  U128 c = 0;
  int collected = 0, exponent = 0, roundDigit = -1;
  bool anyDigit = false;
  // Leading zeros do not use up the 38 digits; in the fraction they only lower the exponent, so
  // "0.0012" ends as 12 with exponent -4. Past 38 digits, the first extra one decides the
  // rounding, and further integer digits just raise the exponent.
  auto digit = [&](int d, bool fraction) {
    anyDigit = true;
    if (c == 0 && d == 0) {
      if (fraction) --exponent;
      return;
    }
    if (collected < kDigits) {
      c = c * 10 + static_cast<unsigned>(d);
      ++collected;
      if (fraction) --exponent;
    } else {
      if (roundDigit < 0) roundDigit = d;
      if (!fraction) ++exponent;
    }
  };
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) digit(s[i] - '0', false);
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) digit(s[i] - '0', true);
  }
  if (!anyDigit) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool eneg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    long e = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
      e = std::min<long>(e * 10 + (s[i] - '0'), kExponentClamp);
    exponent += static_cast<int>(eneg ? -e : e);
  }
  if (i != s.size()) return std::nullopt;
  // With 38 nines collected this yields 10^38, which make still accepts.
  if (roundDigit >= 5) ++c;
  return make(neg, c, exponent);
}

// ---- reading ----
bool Decimal::isInteger() const { return exp_ >= 0; }

std::optional<std::int64_t> Decimal::toInt64() const {
  if (coef_ == 0) return 0;
  // A negative exponent means a real fraction, because trailing zeros are gone. The limit of 19
  // digits keeps both the table index and the product below in bounds.
  if (exp_ < 0 || digitCount(coef_) + exp_ > 19) return std::nullopt;
  const U128 v = coef_ * pow10(exp_);
  if (!neg_ && v <= static_cast<U128>(INT64_MAX)) return static_cast<std::int64_t>(v);
  if (neg_ && v <= static_cast<U128>(INT64_MAX) + 1) return static_cast<std::int64_t>(-static_cast<__int128>(v));
  return std::nullopt;
}

double Decimal::toDouble() const {
  if (coef_ == 0) return 0.0;
  double v;
  // Up to 15 digits and a power up to 10^22 are both exact doubles, so the one multiplication or
  // division gives the correctly rounded result.
  if (digitCount(coef_) <= 15 && exp_ >= -22 && exp_ <= 22) {
    const auto c = static_cast<double>(static_cast<std::uint64_t>(coef_));
    v = exp_ >= 0 ? c * kPow10d[exp_] : c / kPow10d[-exp_];
  } else {
    const std::string text = digits() + "e" + std::to_string(exp_);
    v = std::strtod(text.c_str(), nullptr);
  }
  return neg_ ? -v : v;
}

int Decimal::significantDigits() const { return coef_ == 0 ? 1 : digitCount(coef_); }

std::string Decimal::digits() const {
  if (coef_ == 0) return "0";
  constexpr std::uint64_t k19 = 10000000000000000000ull;
  const auto hi = static_cast<std::uint64_t>(coef_ / k19);
  const auto lo = static_cast<std::uint64_t>(coef_ % k19);
  if (hi == 0) return std::to_string(lo);
  std::string low = std::to_string(lo);
  // The low part needs its leading zeros back: 3 × 10^19 + 7 is "3", eighteen zeros and "7".
  return std::to_string(hi) + std::string(19 - low.size(), '0') + low;
}

int Decimal::leadExponent() const { return coef_ == 0 ? 0 : exp_ + digitCount(coef_) - 1; }

std::string Decimal::toText() const { return platform::serverNumberText(neg_, digits(), leadExponent()); }

int Decimal::compare(const Decimal& o) const {
  if (sign() != o.sign()) return sign() < o.sign() ? -1 : 1;
  if (coef_ == 0) return 0;
  int magnitude;
  const int la = leadExponent(), lb = o.leadExponent();
  if (la != lb) {
    magnitude = la < lb ? -1 : 1;
  } else {
    // With equal lead exponents, padding both coefficients to 38 digits lines up their first
    // digits: 12 and 12.5 compare as 1200... and 1250... .
    const U128 a = coef_ * pow10(kDigits - digitCount(coef_));
    const U128 b = o.coef_ * pow10(kDigits - digitCount(o.coef_));
    magnitude = a == b ? 0 : a < b ? -1 : 1;
  }
  return neg_ ? -magnitude : magnitude;
}

Decimal Decimal::negated() const {
  Decimal d = *this;
  if (coef_ != 0) d.neg_ = !neg_;
  return d;
}

Decimal Decimal::abs() const {
  Decimal d = *this;
  d.neg_ = false;
  return d;
}

// ---- arithmetic ----
Decimal operator+(const Decimal& a, const Decimal& b) {
  // Zero must leave early: its lead exponent reads as 0, so in 0 + 10^-60 the distance test below
  // would take zero for the larger operand and return it.
  if (a.isZero()) return b;
  if (b.isZero()) return a;
  Aligned x;
  if (alignSmall(a, b, x)) {
    if (a.negative() == b.negative()) {
      U128 sum;
      if (!__builtin_add_overflow(x.a, x.b, &sum)) return Decimal::make(a.negative(), sum, x.exponent);
    } else {
      return x.a >= x.b ? Decimal::make(a.negative(), x.a - x.b, x.exponent)
                        : Decimal::make(b.negative(), x.b - x.a, x.exponent);
    }
  }
  // Far apart: the smaller one changes nothing once it lies below the
  // rounding digit of the larger by two places.
  const Decimal& big = a.leadExponent() >= b.leadExponent() ? a : b;
  const Decimal& small = &big == &a ? b : a;
  // For 1 + 10^-40 the leads are 0 and -40, so 1 comes back as it is. This also bounds the shift
  // that alignBig performs.
  if (small.leadExponent() <= big.leadExponent() - Decimal::kDigits - 2) return big;
  Big ba, bb, r;
  int e;
  alignBig(a, b, ba, bb, e);
  if (a.negative()) mpz_neg(ba.v, ba.v);
  if (b.negative()) mpz_neg(bb.v, bb.v);
  mpz_add(r.v, ba.v, bb.v);
  const bool neg = mpz_sgn(r.v) < 0;
  mpz_abs(r.v, r.v);
  return fromBig(neg, r.v, e);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + b.negated(); }

Decimal operator*(const Decimal& a, const Decimal& b) {
  if (a.isZero() || b.isZero()) return Decimal();
  const bool neg = a.negative() != b.negative();
  const long e = static_cast<long>(a.exponent()) + b.exponent();
  U128 p;
  if (!__builtin_mul_overflow(a.coefficient(), b.coefficient(), &p)) return Decimal::make(neg, p, static_cast<int>(e));
  Big x(a.coefficient()), y(b.coefficient());
  mpz_mul(x.v, x.v, y.v);
  return fromBig(neg, x.v, static_cast<int>(e));
}

Decimal operator/(const Decimal& a, const Decimal& b) {
  if (b.isZero()) throw NumberError(msg::kDivisorIsZero);
  if (a.isZero()) return Decimal();
  const bool neg = a.negative() != b.negative();
  const U128 n = a.coefficient(), d = b.coefficient();
  const int dd = digitCount(d);
  if (dd < Decimal::kDigits) {
    // Long division, several digits a step: the remainder times 10^k stays
    // below d * 10^k <= 10^38.
    U128 q = n / d, r = n % d;
    int extra = 0;
    // For 2 / 3, q starts at 0 with r = 2. The first step takes k = 37 and gives 37 sixes, the
    // next takes k = 1 and gives the 38th, and the loop stops with r = 2. extra counts the added
    // places, here 38.
    while (r != 0) {
      const int qd = digitCount(q);
      if (qd >= Decimal::kDigits) break;
      const int k = std::min(Decimal::kDigits - qd, Decimal::kDigits - dd);
      const U128 t = r * pow10(k);
      q = q * pow10(k) + t / d;
      r = t % d;
      extra += k;
    }
    // The next digit decides: 20 / 3 gives 6, so the last six becomes 7. r is below 10^37 here, so
    // r * 10 fits.
    if (r != 0 && (r * 10) / d >= 5) ++q;
    return Decimal::make(neg, q, a.exponent() - b.exponent() - extra);
  }
  // A 38-digit divisor: through GMP, with 39 digits or more of quotient.
  const int k = Decimal::kDigits + 1 + dd - digitCount(n);
  Big x(n), y(d), q;
  x.timesPow10(static_cast<unsigned long>(std::max(k, 0)));
  // Truncating is harmless, since at least one digit beyond the 38 remains and half-up rounding
  // looks only at the first dropped digit.
  mpz_tdiv_q(q.v, x.v, y.v);
  return fromBig(neg, q.v, a.exponent() - b.exponent() - std::max(k, 0));
}

Decimal roundTo(const Decimal& x, std::int64_t places) {
  if (x.isZero() || places >= -static_cast<std::int64_t>(x.exponent())) return x;
  const std::int64_t k = -static_cast<std::int64_t>(x.exponent()) - places;  // digits dropped, >= 1
  const int n = digitCount(x.coefficient());
  // With k > n the value is below a tenth of the rounding unit. k == n must go on, as 7 rounded to
  // tens gives 10.
  if (k > n) return Decimal();
  const U128 p = pow10(static_cast<int>(k));
  U128 q = x.coefficient() / p;
  // 2.345 to 2 places: k = 1, 2345 / 10 leaves q = 234 and remainder 5, which reaches p / 2, so
  // the result is 2.35.
  if (x.coefficient() % p >= p / 2) ++q;
  return Decimal::make(x.negative(), q, static_cast<int>(-places));
}

Decimal truncTo(const Decimal& x, std::int64_t places) {
  if (x.isZero() || places >= -static_cast<std::int64_t>(x.exponent())) return x;
  const std::int64_t k = -static_cast<std::int64_t>(x.exponent()) - places;
  if (k >= digitCount(x.coefficient())) return Decimal();
  return Decimal::make(x.negative(), x.coefficient() / pow10(static_cast<int>(k)), static_cast<int>(-places));
}

Decimal floorOf(const Decimal& x) {
  const Decimal t = truncTo(x, 0);
  // Truncation moves toward zero, so only a negative fraction needs a step down: -2.5 gives -2,
  // then -3.
  return x.negative() && !(t == x) ? t - Decimal::fromInt(1) : t;
}

Decimal ceilOf(const Decimal& x) {
  const Decimal t = truncTo(x, 0);
  return !x.negative() && !(t == x) ? t + Decimal::fromInt(1) : t;
}

namespace {

// a - b * N with N = TRUNC(a / b), or the nearest integer (even on a tie).
Decimal remainderWith(const Decimal& a, const Decimal& b, bool nearest) {
  Aligned x;
  if (alignSmall(a, b, x)) {
    const U128 q = x.a / x.b;
    U128 r = x.a % x.b;
    bool flip = false;
    if (nearest) {
      // For 11 and 4, q = 2 and r = 3; rest = 1 is smaller, so N becomes 3 and the result -1. On a
      // tie only an odd q moves up: 10 and 4 keep 2, while 14 and 4 (q = 3) give -2.
      const U128 rest = x.b - r;  // 2r against b without overflow
      if (r > rest || (r == rest && (q & 1))) {
        r = rest;
        flip = true;
      }
    }
    return Decimal::make(a.negative() != flip, r, x.exponent);
  }
  Big ba, bb, q, r;
  int e;
  alignBig(a, b, ba, bb, e);
  mpz_tdiv_qr(q.v, r.v, ba.v, bb.v);
  bool flip = false;
  if (nearest) {
    Big twice;
    mpz_mul_2exp(twice.v, r.v, 1);
    const int c = mpz_cmp(twice.v, bb.v);
    if (c > 0 || (c == 0 && mpz_odd_p(q.v))) {
      mpz_sub(r.v, bb.v, r.v);
      flip = true;
    }
  }
  return fromBig(a.negative() != flip, r.v, e);
}

}  // namespace

Decimal modOf(const Decimal& a, const Decimal& b) {
  if (b.isZero()) return a;
  if (a.isZero()) return a;
  return remainderWith(a, b, false);
}

Decimal remainderOf(const Decimal& a, const Decimal& b) {
  if (b.isZero()) throw NumberError(msg::kDivisorIsZero);
  if (a.isZero()) return a;
  return remainderWith(a, b, true);
}

namespace {

[[noreturn]] void outOfRange(const Decimal& x) {
  throw NumberError(msg::kArgumentOutOfRange, x.toText());
}

}  // namespace

Decimal powerOf(const Decimal& base, const Decimal& exponent) {
  if (const auto n = exponent.toInt64()) {
    if (*n == 0) return Decimal::fromInt(1);
    if (base.isZero()) {
      if (*n < 0) outOfRange(base);
      return base;
    }
    // Square and multiply on the magnitude of the exponent.
    std::uint64_t m = *n < 0 ? static_cast<std::uint64_t>(-(*n + 1)) + 1 : static_cast<std::uint64_t>(*n);
    Decimal result = Decimal::fromInt(1), square = base;
    for (;;) {
      if (m & 1) result = result * square;
      m >>= 1;
      // Leaving before the next squaring matters for the range: 10^64 is reached with square =
      // 10^64, and one more squaring would throw.
      if (!m) break;
      square = square * square;
    }
    return *n < 0 ? Decimal::fromInt(1) / result : result;
  }
  if (base.negative()) outOfRange(base);
  if (base.isZero()) {
    if (exponent.negative()) outOfRange(base);
    return base;
  }
  // Whole exponents outside 64 bits also arrive here, and the result carries only the digits
  // fromDouble keeps.
  const double v = std::pow(base.toDouble(), exponent.toDouble());
  if (std::isinf(v)) overflow();
  return Decimal::fromDouble(v);
}

Decimal sqrtOf(const Decimal& x) {
  if (x.negative()) outOfRange(x);
  if (x.isZero()) return x;
  // From the double's 15 digits, each Newton step doubles the exact digits.
  Decimal y = Decimal::fromDouble(std::sqrt(x.toDouble()));
  const Decimal half = *Decimal::parse("0.5");
  // About 15 digits become 30, then 60, so two steps pass 38 and the third mainly confirms. An
  // unchanged value ends the loop early, as for 4.
  for (int i = 0; i < 3; ++i) {
    const Decimal next = (y + x / y) * half;
    if (next == y) break;
    y = next;
  }
  return y;
}

// ---- sort keys ----
// Zero is one byte 0x80. A positive number is 0xC0, its lead exponent + 2^15
// in two bytes, then each digit plus one; a negative number is 0x40, the
// complement of those two bytes, each digit as 10 minus it, and 0xFF, so
// that the bytes of any two numbers compare as the numbers do.
std::string sortKey(const Decimal& x) {
  if (x.isZero()) return std::string(1, '\x80');
  const std::string d = x.digits();
  // 12.5 has digits "125" and lead 1, giving C0 80 01 02 03 06; -12.5 gives 40 7F FE 09 08 05 FF.
  // The closing FF places -12 after -12.5, where its digits run out. Bytes must be compared as
  // unsigned.
  unsigned e = static_cast<unsigned>(x.leadExponent() + 0x8000);
  std::string k;
  k.reserve(d.size() + 4);
  if (!x.negative()) {
    k += '\xC0';
  } else {
    k += '\x40';
    e = 0xFFFF - e;
  }
  k += static_cast<char>(e >> 8);
  k += static_cast<char>(e & 0xFF);
  for (char c : d) k += static_cast<char>(x.negative() ? 10 - (c - '0') : (c - '0') + 1);
  if (x.negative()) k += '\xFF';
  return k;
}

std::optional<Decimal> fromSortKey(std::string_view key) {
  if (key.size() == 1 && static_cast<unsigned char>(key[0]) == 0x80) return Decimal();
  if (key.size() < 4) return std::nullopt;
  const auto cls = static_cast<unsigned char>(key[0]);
  const bool neg = cls == 0x40;
  if (!neg && cls != 0xC0) return std::nullopt;
  unsigned e = (static_cast<unsigned char>(key[1]) << 8) | static_cast<unsigned char>(key[2]);
  if (neg) e = 0xFFFF - e;
  std::string_view body = key.substr(3);
  if (neg) {
    if (body.empty() || static_cast<unsigned char>(body.back()) != 0xFF) return std::nullopt;
    body.remove_suffix(1);
  }
  if (body.empty() || body.size() > static_cast<size_t>(Decimal::kDigits)) return std::nullopt;
  U128 c = 0;
  for (char ch : body) {
    const int v = static_cast<unsigned char>(ch);
    const int digit = neg ? 10 - v : v - 1;
    if (digit < 0 || digit > 9) return std::nullopt;
    c = c * 10 + static_cast<unsigned>(digit);
  }
  const int lead = static_cast<int>(e) - 0x8000;
  // Lead 1 with three digits gives exponent -1, so 125 reads back as 12.5. A lead exponent above
  // the range makes make throw instead of returning nothing.
  return Decimal::make(neg, c, lead - static_cast<int>(body.size()) + 1);
}

}  // namespace embedded
