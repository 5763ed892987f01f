/*
 * Converts between date text, calendar fields and day counts whose fraction is the time of day.
 * Parsing fills a CivilDateTime, checks it with validCivil and only then computes the count;
 * formatting goes back through civilFromDays. Both directions pass through days relative to 1970,
 * shifted by kUnixEpochDay. The functions share no mutable state.
 */
#include "embedded_db/values/DateText.h"

#include "embedded_db/values/DateFormat.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace embedded {
namespace {

constexpr std::int64_t kUnixEpochDay = 25569;  // 1970-01-01 in day counts

// Counts years from March, so a leap day falls at the end: 29 February gives doy 337 + 29 - 1 =
// 365. January and February therefore belong to the previous year.
std::int64_t unixDaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Subtracting 399 first makes the truncating division round down for negative years.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromUnixDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections remove leap days before dividing by 365: doe 1460, a 29 February, gives 1459 /
  // 365 = 3, not 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// On failure i has still moved past the digits read, so callers must give up rather than retry
// from i.
bool readDigits(std::string_view s, size_t& i, int minDigits, int maxDigits, int& value) {
  long long v = 0;
  const int n = readDigitRun(s, i, maxDigits, v);
  value = static_cast<int>(v);
  return n >= minDigits;
}

}  // namespace

// Zero digits is a valid result, with value 0. Up to 18 digits always fit in value.
int readDigitRun(std::string_view s, size_t& i, int maxDigits, long long& value) {
  int n = 0;
  value = 0;
  while (i < s.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(s[i]))) {
    value = value * 10 + (s[i] - '0');
    ++i;
    ++n;
  }
  return n;
}

// The month must be 1-12, as it indexes the table; validCivil tests it before calling here.
int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return days[m - 1];
}

bool validCivil(const CivilDateTime& c) {
  return c.year >= 1 && c.year <= 9999 && c.month >= 1 && c.month <= 12 && c.day >= 1 &&
         c.day <= daysInMonth(c.year, c.month) && c.hour >= 0 && c.hour < 24 && c.minute >= 0 && c.minute < 60 &&
         c.second >= 0 && c.second < 60;
}

double daysFromCivil(const CivilDateTime& c) {
  const double day = static_cast<double>(unixDaysFromCivil(c.year, c.month, c.day) + kUnixEpochDay);
  const double frac = (c.hour * 3600 + c.minute * 60 + c.second) / 86400.0;
  // Before day 0 the time is subtracted, because the fraction is a magnitude: 29 December 1899
  // 06:00 is -1.25, not -0.75.
  return day < 0 ? day - frac : day + frac;
}

CivilDateTime civilFromDays(double days) {
  double whole = std::trunc(days);
  std::int64_t secs = std::llround(std::fabs(days - whole) * 86400.0);
  // Rounding can reach a full day: 0.999999 gives 86400 seconds, which becomes day 1 at 00:00:00.
  if (secs >= 86400) {
    secs -= 86400;
    whole += 1;
  }
  CivilDateTime c;
  civilFromUnixDays(static_cast<std::int64_t>(whole) - kUnixEpochDay, c.year, c.month, c.day);
  c.hour = static_cast<int>(secs / 3600);
  c.minute = static_cast<int>(secs / 60 % 60);
  c.second = static_cast<int>(secs % 60);
  return c;
}

std::optional<double> parseIsoDate(std::string_view s) {
  CivilDateTime c;
  size_t i = 0;
  if (!readDigits(s, i, 4, 4, c.year) || i >= s.size() || s[i++] != '-') return std::nullopt;
  if (!readDigits(s, i, 2, 2, c.month) || i >= s.size() || s[i++] != '-') return std::nullopt;
  if (!readDigits(s, i, 2, 2, c.day)) return std::nullopt;
  // Text ending after the date keeps the default midnight; otherwise the full time must follow
  // with nothing after it.
  if (i < s.size()) {
    if (s[i] != ' ' && s[i] != 'T') return std::nullopt;
    ++i;
    if (!readDigits(s, i, 2, 2, c.hour) || i >= s.size() || s[i++] != ':') return std::nullopt;
    if (!readDigits(s, i, 2, 2, c.minute) || i >= s.size() || s[i++] != ':') return std::nullopt;
    if (!readDigits(s, i, 2, 2, c.second)) return std::nullopt;
    if (i != s.size()) return std::nullopt;
  }
  if (!validCivil(c)) return std::nullopt;
  return daysFromCivil(c);
}

std::string formatIsoDate(double days) {
  CivilDateTime c = civilFromDays(days);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
  return buf;
}

std::optional<double> parseSessionDate(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // ISO goes first and needs four leading digits, so "15/01/2024" falls through to the model.
  if (auto iso = parseIsoDate(text)) return iso;
  return parseDateModel(text, "DD/MM/YYYY HH24:MI:SS");
}

}  // namespace embedded
