/*
 * Converts between SQLite values and the forms the SQL functions work with: text, numbers, day
 * counts and character offsets. The argument readers that return bool set the error result
 * themselves on failure, so a caller only has to return. The result setters end in one SQLite
 * result call and have SQLite copy the text, so local buffers may be passed.
 */
#include "embedded_db/functions/SqlValues.h"

#include <cctype>
#include <cmath>

#include "embedded_db/values/DateText.h"
#include "embedded_db/functions/NumberFunctions.h"
#include "embedded_db/functions/SqlFunctions.h"
#include "platform/NumberText.h"

namespace embedded::sqlvalue {

std::string_view textOf(sqlite3_value* v) {
  // The text must be requested before its length: the first call may convert the value, and
  // sqlite3_value_bytes then counts the converted form. The view points into SQLite's memory and
  // is good only while the value is neither converted again nor released.
  const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return p ? std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

std::string textValue(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return platform::serverNumberText(sqlite3_value_double(v));
    case SQLITE_TEXT: return std::string(textOf(v));
    case SQLITE_BLOB: {
      static const char hex[] = "0123456789ABCDEF";
      const auto* b = static_cast<const unsigned char*>(sqlite3_value_blob(v));
      std::string s;
      for (int i = 0; i < sqlite3_value_bytes(v); ++i) {
        // Two digits for each byte, high half first: 0x1F becomes "1F".
        s += hex[b[i] >> 4];
        s += hex[b[i] & 15];
      }
      return s;
    }
    default: return {};
  }
}

void resultText(sqlite3_context* ctx, std::string_view s) {
  if (s.empty()) sqlite3_result_null(ctx);
  else sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void resultCappedText(sqlite3_context* ctx, std::string_view s) {
  if (s.size() > kMaxTextBytes) {
    // s[n] is the first byte to be dropped. While it is a continuation byte the cut would split a
    // character, so it moves back: a three-byte character starting at 3999 is dropped whole with a
    // cap of 4000.
    size_t n = kMaxTextBytes;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s = s.substr(0, n);
  }
  resultText(ctx, std::string(s));
}

void resultError(sqlite3_context* ctx, const char* message) { sqlite3_result_error(ctx, message, -1); }

void resultNumber(sqlite3_context* ctx, double v) {
  // Below 9e15 a double holds each whole number exactly, so the cast loses nothing. Infinity and
  // NaN fail this test and take the path below.
  if (std::trunc(v) == v && std::fabs(v) < 9e15) return sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
  // Other doubles as the 15-digit numbers they hold, in the one form of
  // each number (NumberFunctions.h).
  try {
    resultDecimal(ctx, Decimal::fromDouble(v));
  } catch (const NumberError& e) {
    resultError(ctx, e.what());
  }
}

// The server's dates run from 1 January of year 1 (in the embedded
// database, whose storage text has no era) to 31 December 9999.
void resultDate(sqlite3_context* ctx, double days) {
  constexpr double kFirstDay = -693594.0, kPastLastDay = 2958466.0;
  // Written as a negated range so that NaN, which fails both comparisons, is rejected too. The
  // upper bound is exclusive, which lets any time of day on the last day pass.
  if (!(days > kFirstDay && days < kPastLastDay))
    return resultError(ctx, msg::kYearOutOfRange);
  std::string s = formatIsoDate(days);
  sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// out and whole are set only when the result is true. A number that Decimal refuses with an
// exception is reported like a text that is no number.
bool parseNumber(std::string_view s, double& out, bool& whole) {
  try {
    const auto d = Decimal::parse(s);
    if (!d) return false;
    out = d->toDouble();
    whole = d->isInteger();
    return true;
  } catch (const NumberError&) {
    return false;
  }
}

bool numberArg(sqlite3_context* ctx, sqlite3_value* v, double& out) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = static_cast<double>(sqlite3_value_int64(v)); return true;
    case SQLITE_FLOAT: out = sqlite3_value_double(v); return true;
    case SQLITE_TEXT: {
      bool whole;
      if (parseNumber(textOf(v), out, whole)) return true;
      resultError(ctx, msg::kInvalidNumber);
      return false;
    }
    // Null and blobs end here as errors, so a caller that wants null in, null out must test for
    // null first.
    default: resultError(ctx, msg::kInvalidNumber); return false;
  }
}

bool wholeArg(sqlite3_context* ctx, sqlite3_value* v, long long& out, long long limit) {
  // An integer as it is (the usual case: positions and lengths written in
  // the statement), without the round trip through a double.
  if (sqlite3_value_type(v) == SQLITE_INTEGER) {
    const sqlite3_int64 i = sqlite3_value_int64(v);
    // Clamped rather than refused: with the default limit of 2^40 a larger position becomes
    // 1099511627776.
    out = i > limit ? limit : i < -limit ? -limit : i;
    return true;
  }
  double d;
  if (!numberArg(ctx, v, d)) return false;
  // Truncation is toward zero, so -2.7 becomes -2. The range is compared before the cast because
  // casting a double that does not fit long long is undefined.
  d = std::trunc(d);
  const double l = static_cast<double>(limit);
  out = d > l ? limit : d < -l ? -limit : static_cast<long long>(d);
  return true;
}

bool dateArg(sqlite3_context* ctx, sqlite3_value* v, double& out) {
  // Dates are stored as text, so any other type, null included, gets the error at the end.
  if (sqlite3_value_type(v) == SQLITE_TEXT) {
    if (auto d = parseSessionDate(textOf(v))) {
      out = *d;
      return true;
    }
    resultError(ctx, msg::kLiteralDoesNotMatch);
    return false;
  }
  resultError(ctx, msg::kExpectedDateGotNumber);
  return false;
}

// Tests for SQL null only; an empty text does not count, and no arguments give false.
bool anyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
  return false;
}

// Bytes of the form 10xxxxxx continue a character and the others start one. "aéb" is 61 C3 A9 62
// and gives 0, 1, 3, so the size of the result is the length in characters.
std::vector<size_t> codePoints(std::string_view s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
  return starts;
}

}  // namespace embedded::sqlvalue
