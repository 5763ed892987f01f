#pragma once
// Dates as the embedded database stores them: text "YYYY-MM-DD HH:MM:SS"
// (whole seconds, as the server's DATE), and the module's day counts
// (0 = 30 December 1899, the time of day as the fraction). The format models
// of TO_CHAR / TO_DATE are in DateFormat.h.
#include <optional>
#include <string>
#include <string_view>

namespace embedded {

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" (also with 'T'): the day count.
std::optional<double> parseIsoDate(std::string_view text);
// The storage text of a day count, rounded to the second.
std::string formatIsoDate(double days);

struct CivilDateTime {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};
CivilDateTime civilFromDays(double days);
double daysFromCivil(const CivilDateTime& c);
bool validCivil(const CivilDateTime& c);
int daysInMonth(int year, int month);

// Reads up to maxDigits ASCII digits of s from i on (i moves past them);
// the count read.
int readDigitRun(std::string_view s, size_t& i, int maxDigits, long long& value);

// The session's date format for implicit conversions between dates and
// texts: "DD/MM/YYYY"; texts also read as "DD/MM/YYYY HH24:MI:SS" and ISO.
inline constexpr const char* kSessionDateFormat = "DD/MM/YYYY";
std::optional<double> parseSessionDate(std::string_view text);

}  // namespace embedded
