#pragma once
// The text functions of the dialect as ora_ functions of SQLite: || and
// CONCAT, SUBSTR, the TRIM family, UPPER/LOWER, LENGTH, INSTR, REPLACE,
// LPAD/RPAD. Results hold at most 4000 bytes, as a character value of SQL
// on the server: concatenations beyond that fail with ORA-01489, padding
// stops at the limit.
struct sqlite3;

namespace embedded {

void registerTextFunctions(sqlite3* db);

}  // namespace embedded
