#pragma once
// Reading arguments and setting results of the ora_ functions in the
// server's terms: '' is null, numbers print as the server prints them, texts
// read as numbers as TO_NUMBER reads them, dates are the storage text, and a
// character value in SQL holds at most 4000 bytes: the character functions
// cut a longer result there without an error, a concatenation (|| CONCAT,
// LISTAGG) fails with ORA-01489.
#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include "embedded_db/values/OraType.h"
#include "embedded_db/values/ServerErrors.h"

namespace embedded::sqlvalue {


std::string_view textOf(sqlite3_value* v);
// The text of any value, numbers as the server prints them.
std::string textValue(sqlite3_value* v);

void resultText(sqlite3_context* ctx, std::string_view s);  // '' is null
// A text result cut at kMaxTextBytes (on a character boundary).
void resultCappedText(sqlite3_context* ctx, std::string_view s);
void resultError(sqlite3_context* ctx, const char* message);
// The error of a message of the catalogue (ServerErrors.h) as the result.
template <typename... Details>
void resultError(sqlite3_context* ctx, const ServerMessage& m, const Details&... details) {
  resultError(ctx, messageUtf8(m, details...).c_str());
}
// Sets a number result: whole values within range as integers.
void resultNumber(sqlite3_context* ctx, double v);
void resultDate(sqlite3_context* ctx, double days);

// A number from a text, as TO_NUMBER reads it.
bool parseNumber(std::string_view s, double& out, bool& whole);
// The argument as a number, or an error result (ORA-01722) and false.
bool numberArg(sqlite3_context* ctx, sqlite3_value* v, double& out);
// A number argument used as a count or a position: truncated, and held
// within +-limit so that huge values stay meaningful without overflowing.
bool wholeArg(sqlite3_context* ctx, sqlite3_value* v, long long& out, long long limit = 1LL << 40);
// The argument as a day count, or an error result and false.
bool dateArg(sqlite3_context* ctx, sqlite3_value* v, double& out);

bool anyNull(int argc, sqlite3_value** argv);

// Byte offsets where the UTF-8 code points of s start.
std::vector<size_t> codePoints(std::string_view s);

}  // namespace embedded::sqlvalue
