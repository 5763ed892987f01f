#pragma once
// Aggregates of the dialect that SQLite lacks, also usable over a window:
// LISTAGG as ora_listagg(value, separator, flags, key...), where flags holds
// U (DISTINCT) or -, then per ORDER BY key its direction (A/D) and the place
// of its nulls (F/L). Nulls are left out; the result holds at most 4000
// bytes (ORA-01489 beyond), as a character value of SQL on the server.
struct sqlite3;

namespace embedded {

void registerAggregateFunctions(sqlite3* db);

}  // namespace embedded
