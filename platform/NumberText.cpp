/*
 * Turns a double into decimal text in two steps: doubleDigits reduces it to an integer coefficient
 * and a power of ten, then the digit form of serverNumberText lays the digits out, plain or with
 * an exponent. The server and display texts share this path and differ in the zero before a
 * leading decimal point. NaN and infinities have no digits, so callers sort them out first.
 */
#include "platform/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// Longest plain text before the server switches to an exponent.
constexpr std::size_t kMaxPlainLength = 64;
constexpr double kLimit15 = 1e15;

// Powers of ten up to 10^22 are exact in a double, so the division in doubleDigits is rounded only
// once.
const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Zero leaves early because 0 % 10 is 0 and the loop would never end. The value is kept: 1200 *
// 10^0 becomes 12 * 10^2.
void stripZeros(std::uint64_t& coefficient, int& exponent) {
  if (coefficient == 0) {
    exponent = 0;
    return;
  }
  while (coefficient % 10 == 0) {
    coefficient /= 10;
    ++exponent;
  }
}

std::string digitsText(std::uint64_t coefficient) { return std::to_string(coefficient); }

}  // namespace

std::string serverNumberText(bool negative, std::string_view digits, int exponent, bool leadingZero) {
  if (digits.empty() || digits == "0") return "0";
  const int n = static_cast<int>(digits.size());
  std::string s;
  if (negative) s += '-';
  if (exponent >= 0) {
    if (n <= exponent + 1) {
      s.append(digits);
      s.append(static_cast<std::size_t>(exponent + 1 - n), '0');
    } else {
      s.append(digits.substr(0, static_cast<std::size_t>(exponent + 1)));
      s += '.';
      s.append(digits.substr(static_cast<std::size_t>(exponent + 1)));
    }
  } else {
    if (leadingZero) s += '0';
    s += '.';
    // Exponent -1 adds no zeros, -3 adds two: the digit 5 gives .5 and .005.
    s.append(static_cast<std::size_t>(-exponent - 1), '0');
    s.append(digits);
  }
  // The sign and the point count too: 10^63 fills exactly 64 characters and stays plain, its
  // negative does not.
  if (s.size() <= kMaxPlainLength) return s;
  s.clear();
  if (negative) s += '-';
  s += digits[0];
  if (n > 1) {
    s += '.';
    s.append(digits.substr(1));
  }
  char e[16];
  std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return s + e;
}

void doubleDigits(double value, std::uint64_t& coefficient, int& exponent) {
  const double a = std::fabs(value);
  exponent = 0;
  if (a == 0 || !std::isfinite(a)) {
    coefficient = 0;
    return;
  }
  if (a < kLimit15 && a == std::trunc(a)) {
    coefficient = static_cast<std::uint64_t>(a);
    stripZeros(coefficient, exponent);
    return;
  }
  // The fewest fraction digits that read back as the same double: exact
  // products and one correctly rounded division decide it without text.
  if (a < kLimit15) {
    for (int k = 1; k <= 22; ++k) {
      const double n = std::nearbyint(a * kPow10[k]);
      if (n >= kLimit15) break;
      // 1234.5 passes at k = 1, since 12345 / 10 gives it back; 0.1 + 0.2 passes at no k and is
      // rounded to 15 digits below.
      if (n / kPow10[k] == a) {
        coefficient = static_cast<std::uint64_t>(n);
        exponent = -k;
        stripZeros(coefficient, exponent);
        return;
      }
    }
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", a);  // d.dddddddddddddde+XX
  std::uint64_t c = 0;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') c = c * 10 + static_cast<std::uint64_t>(*p - '0');
  const int e = *p == 'e' ? std::atoi(p + 1) : 0;
  coefficient = c;
  // Reading 15 digits as an integer moves the point 14 places: 3.00000000000000e-01 has exponent
  // -15 here, and stripping the zeros leaves 3 with exponent -1.
  exponent = e - 14;
  stripZeros(coefficient, exponent);
}

std::string serverNumberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "~" : "-~";
  std::uint64_t c;
  int e;
  doubleDigits(value, c, e);
  if (c == 0) return "0";
  const std::string d = digitsText(c);
  // Converts the last digit's exponent to the first digit's: 12345 with -1 becomes 3.
  return serverNumberText(value < 0, d, e + static_cast<int>(d.size()) - 1);
}

QString databaseNumberText(double value) { return QString::fromStdString(serverNumberText(value)); }

QString displayNumberText(double value) {
  if (!std::isfinite(value)) return databaseNumberText(value);
  std::uint64_t c;
  int e;
  doubleDigits(value, c, e);
  if (c == 0) return QStringLiteral("0");
  const std::string d = digitsText(c);
  return QString::fromStdString(serverNumberText(value < 0, d, e + static_cast<int>(d.size()) - 1, true));
}

}  // namespace platform
