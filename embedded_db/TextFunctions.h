#pragma once
// The text functions of the dialect as ora_ functions of SQLite: || and
// CONCAT, SUBSTR, the TRIM family, UPPER/LOWER, LENGTH, INSTR, REPLACE,
// LPAD/RPAD, TRANSLATE, INITCAP, CHR, ASCII. Results hold at most 4000
// bytes, as a character value of SQL on the server: a concatenation beyond
// that fails with ORA-01489, the other functions cut their result there.
struct sqlite3;

namespace embedded {

void registerTextFunctions(sqlite3* db);

}  // namespace embedded
