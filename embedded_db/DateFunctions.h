#pragma once
// The date functions of the dialect as ora_ functions of SQLite: the
// conversions between texts and dates, date arithmetic, TRUNC of a date.
#include <sqlite3.h>

namespace embedded {

void registerDateFunctions(sqlite3* db);

// TRUNC(date [, format]); also behind TRUNC of an untyped value that holds a
// date.
void truncDate(sqlite3_context* ctx, int argc, sqlite3_value** argv);

}  // namespace embedded
