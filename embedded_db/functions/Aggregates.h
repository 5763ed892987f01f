#pragma once
// Aggregates of the dialect that SQLite lacks, also usable over a window:
// LISTAGG as ora_listagg(value, separator, flags, key...), where flags holds
// U (DISTINCT) or -, then per ORDER BY key its direction (A/D) and the place
// of its nulls (F/L). Nulls are left out; the result holds at most 4000
// bytes (ORA-01489 beyond), as a character value of SQL on the server.
struct sqlite3_context;
struct sqlite3_value;

namespace embedded {

// The steps of ora_listagg (see FunctionTable.cpp).
void listaggStep(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void listaggInverse(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void listaggValue(sqlite3_context* ctx);
void listaggFinal(sqlite3_context* ctx);

}  // namespace embedded
