#pragma once
// The run-time side of ROWNUM (see Rownum.h for the rewrite that calls it).
// ora_rownum_limit(ops, bound...): the number of leading rows that pass
// "ROWNUM <op> bound" for every pair (ops: the operators joined by ','), or
// -1 for no limit. ora_rownum(program, argument...) OVER (ROWS UNBOUNDED
// PRECEDING): the row's number when it passes the program (its text as
// Rownum.h describes it), else null.
struct sqlite3_context;
struct sqlite3_value;

namespace embedded {

void fnRownumLimit(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void rownumStep(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void rownumInverse(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void rownumValue(sqlite3_context* ctx);
void rownumFinal(sqlite3_context* ctx);

}  // namespace embedded
