#pragma once
// The texts of database numbers, made in this one place for every layer.
//
// The server's number text is what the database prints for a NUMBER (its
// TO_CHAR without a format, the sql tool's cells): the fewest characters,
// no zero before the decimal point, no exponent unless the plain form would
// pass 64 characters ("7", "1234.5", ".5", "-.25", "100000000000000000000",
// "1E+100", "-1.5E-70").
//
// A double holds 15 significant decimal digits; its text is that of the
// double rounded to 15 significant digits, so that 0.1 + 0.2 computed in
// binary prints ".3", as the server's decimal arithmetic gives.
//
// The display text is the same number with a zero before a leading decimal
// point ("0.5"): what a number shows where no display format applies.
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The server's text of the number whose significant digits are `digits`
// (no leading or trailing zeros; "0" for zero) with the first digit worth
// 10^exponent: digits "125" with exponent 2 is 125, with exponent -1 is .125.
std::string serverNumberText(bool negative, std::string_view digits, int exponent, bool leadingZero = false);

// A finite double rounded to 15 significant digits: |value| =
// coefficient * 10^exponent, coefficient below 10^15 without trailing zeros
// (0 for zero).
void doubleDigits(double value, std::uint64_t& coefficient, int& exponent);

// The server's text of a double (15 significant digits); infinities print
// as "~" and "-~", as the server's client prints them.
std::string serverNumberText(double value);
QString databaseNumberText(double value);
// The display text of a double: "0.5" where the server prints ".5".
QString displayNumberText(double value);

}  // namespace platform
