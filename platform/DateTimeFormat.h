#pragma once
// Date and time texts in the module's pattern notation (see FormatSettings).
#include <QString>
#include <optional>

#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

namespace platform {

// Formats a value with a pattern: d dd (day), m mm (month, or minutes right
// after an hour token), yy yyyy, h hh, n nn (minutes), s ss, z zzz
// (milliseconds), c (short date, then the long time when the time is not
// midnight); "/" and ":" print the settings' separators; text in quotes
// prints as it stands; any other character prints as itself. Tokens are read
// without regard to letter case.
QString formatDateTime(const QString& pattern, DateTime value, const FormatSettings& s = formatSettings());

// The module's short date ("dd/mm/yyyy").
QString formatShortDate(DateTime value, const FormatSettings& s = formatSettings());

// Reads a date typed in the short date format (day, month and year separated
// by the date separator; a two-digit year is taken in 1950..2049). Nothing
// when the text is not a valid date.
std::optional<DateTime> parseShortDate(const QString& text, const FormatSettings& s = formatSettings());

}  // namespace platform
