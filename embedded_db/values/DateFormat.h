#pragma once
// The date format models of TO_CHAR and TO_DATE, as the server reads them.
//
// Elements: YYYY YYY YY Y RRRR RR IYYY IYY IY I CC Q MM MON MONTH RM WW W IW
// DDD DD D DAY DY J HH HH12 HH24 MI SS SSSSS AM PM A.M. P.M., the TH suffix,
// FM (fill mode: no leading zeros, no trailing blanks; a second FM turns it
// off), FX (accepted), punctuation - / , . ; : and blanks, and "quoted text".
// Names (MONTH, MON, DAY, DY, AM) follow the letter case of the element
// ("MONTH" MARCH, "Month" March, "month" march) and come in the language of
// the NLS argument, Portuguese by default (the suite's session language).
//
// Reading (TO_DATE): a missing year is the current year, a missing month the
// current month, a missing day the 1st, a missing time midnight; values out of
// range fail with the server's error (ORA-01843 month, ORA-01847 day,
// ORA-01849 hour 1-12, ORA-01850 hour 0-23, ...); elements that only format
// (Q, WW, IW, ...) fail with ORA-01820.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace embedded {

enum class DateLanguage : std::uint8_t { Portuguese, English };

// The NLS argument of TO_CHAR/TO_DATE: "NLS_DATE_LANGUAGE = AMERICAN" (the
// value may be quoted). AMERICAN and ENGLISH read as English, PORTUGUESE and
// BRAZILIAN PORTUGUESE as Portuguese. On failure sets error (ORA-12702).
std::optional<DateLanguage> parseDateLanguage(std::string_view nls, std::string& error);

// Formats a day count; nullopt with error set for a model the server would
// refuse (ORA-01821) or a result longer than a character value (ORA-01801).
std::optional<std::string> formatDateModel(double days, std::string_view model,
                                           DateLanguage language = DateLanguage::Portuguese,
                                           std::string* error = nullptr);

// Reads text with a model; nullopt with error set (ORA-01861 and the like)
// when the text does not match.
std::optional<double> parseDateModel(std::string_view text, std::string_view model,
                                     DateLanguage language = DateLanguage::Portuguese,
                                     std::string* error = nullptr);

// Day of the week, 1 = Sunday ... 7 = Saturday (the suite's territory).
int weekdayOf(double days);
// Names in a language: month 1-12, weekday 1 (Sunday) - 7.
std::string_view monthName(DateLanguage language, int month, bool abbreviated);
std::string_view dayName(DateLanguage language, int weekday, bool abbreviated);
// Reads a day name (full or abbreviated, any letter case) at the start of
// text; the weekday 1-7 and the length read, or nullopt.
std::optional<std::pair<int, size_t>> readDayName(std::string_view text, DateLanguage language);

}  // namespace embedded
