#pragma once
// The date functions of the dialect as ora_ functions of SQLite: the
// conversions between texts and dates, date arithmetic, TRUNC of a date.
#include <sqlite3.h>

namespace embedded {

// The implementations of the ora_ date functions (see FunctionTable.cpp).
void fnDate(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnToCharDate(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnDateAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnDateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnAddMonths(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnAddInterval(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnMonthsBetween(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnLastDay(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnNextDay(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnExtract(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnRoundDate(sqlite3_context* ctx, int argc, sqlite3_value** argv);

// TRUNC(date [, format]); also behind TRUNC of an untyped value that holds a
// date.
void truncDate(sqlite3_context* ctx, int argc, sqlite3_value** argv);

}  // namespace embedded
