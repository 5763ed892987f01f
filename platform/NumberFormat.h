#pragma once
// Number texts in the module's formats. All use the separators of the given
// settings (by default the module-wide ones).
#include <QString>
#include <optional>

#include "platform/FormatSettings.h"

namespace platform {

// Fixed notation: exactly `decimals` fraction digits, a leading "-" for a
// negative number, no thousand separators ("1234,50"). A value that rounds to
// zero prints without a sign.
QString formatFixed(double value, int decimals, const FormatSettings& s = formatSettings());

// As formatFixed, with thousand separators between groups of three integer
// digits ("1.234,50").
QString formatNumber(double value, int decimals, const FormatSettings& s = formatSettings());

// Display formats of the "#,0.00;-#,0.00" kind: up to three sections
// (positive; negative; zero), "0" for a digit always shown, "#" for a digit
// shown when significant, "," anywhere in the integer part for thousand
// separators, the first "." for the decimal separator; other characters and
// quoted texts print as they stand. With one section a negative number gets a
// leading "-"; with a negative section the section writes its own sign.
QString formatFloat(const QString& pattern, double value, const FormatSettings& s = formatSettings());

// Reads a number written with the settings' decimal separator: blanks around
// it, an optional sign, digits, at most one separator, an optional exponent.
// Thousand separators are not accepted. Nothing for anything else.
std::optional<double> parseFloat(const QString& text, const FormatSettings& s = formatSettings());

}  // namespace platform
