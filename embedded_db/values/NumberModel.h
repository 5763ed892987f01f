#pragma once
// Number format models of TO_CHAR and TO_NUMBER: 9 (a digit, blank when
// leading), 0 (a digit, zero when leading), the group separators G and ","
// and the decimal points D and "." , FM (no padding blanks, no trailing
// zeros in the 9 positions after the point), L (the local currency) and $,
// S (a sign, first or last), MI (a trailing minus), PR (<negative>), and TM
// / TM9 (the number's own text). The NLS argument may set
// NLS_NUMERIC_CHARACTERS (decimal point and group separator, as in
// 'NLS_NUMERIC_CHARACTERS = '',.''') and NLS_CURRENCY; the session's own
// are ".," and "$".
//
// A number too wide for the model prints as '#' characters; a model with an
// element outside this list fails with ORA-01481 naming it.
#include <optional>
#include <string>
#include <string_view>

#include "embedded_db/values/Decimal.h"

namespace embedded {

// TO_CHAR(number, model [, nls]). Throws NumberError.
std::string formatNumberModel(const Decimal& value, std::string_view model, std::string_view nls = {});

// TO_NUMBER(text, model [, nls]); nothing when the text does not match the
// model (ORA-01722). Throws NumberError for a bad model.
std::optional<Decimal> parseNumberModel(std::string_view text, std::string_view model, std::string_view nls = {});

}  // namespace embedded
