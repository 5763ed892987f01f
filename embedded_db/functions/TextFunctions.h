#pragma once
// The text functions of the dialect as ora_ functions of SQLite: || and
// CONCAT, SUBSTR, the TRIM family, UPPER/LOWER, LENGTH, INSTR, REPLACE,
// LPAD/RPAD, TRANSLATE, INITCAP, CHR, ASCII. Results hold at most 4000
// bytes, as a character value of SQL on the server: a concatenation beyond
// that fails with ORA-01489, the other functions cut their result there.
struct sqlite3_context;
struct sqlite3_value;

namespace embedded {

// The implementations of the ora_ text functions (see FunctionTable.cpp).
void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnLTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnRTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnTrimFrom(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnUpper(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnLower(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnInitcap(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnLength(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnTranslate(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnChr(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnAscii(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnLPad(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnRPad(sqlite3_context* ctx, int argc, sqlite3_value** argv);

}  // namespace embedded
