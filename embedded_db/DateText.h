#pragma once
// Dates as the embedded database stores them: text "YYYY-MM-DD HH:MM:SS"
// (whole seconds, as the server's DATE), and the module's day counts
// (0 = 30 December 1899, the time of day as the fraction). Also the date
// format models of TO_CHAR / TO_DATE (DD, MM, YYYY, YY, RR, HH24, HH, MI, SS,
// separators and "quoted text").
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

// Formats with an Oracle date format model; nullopt for a model it does not
// know (the caller reports ORA-01821).
std::optional<std::string> formatDateModel(double days, std::string_view model);
// Reads text with a format model; nullopt when the text does not match.
std::optional<double> parseDateModel(std::string_view text, std::string_view model);

// The session's date format for implicit conversions between dates and
// texts: "DD/MM/YYYY"; texts also read as "DD/MM/YYYY HH24:MI:SS" and ISO.
inline constexpr const char* kSessionDateFormat = "DD/MM/YYYY";
std::optional<double> parseSessionDate(std::string_view text);

}  // namespace embedded
