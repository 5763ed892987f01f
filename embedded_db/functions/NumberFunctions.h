#pragma once
// The number functions that the SQL writer's texts call, all in decimal
// (see Decimal.h): ora_add, ora_sub, ora_mul, ora_div, ora_neg, ora_num
// (TO_NUMBER and implicit conversions), ora_round, ora_trunc_num, ora_mod,
// ora_remainder, ora_floor, ora_ceil, ora_abs, ora_sign, ora_power,
// ora_sqrt, the aggregates (and window functions) ora_sum and ora_avg, and
// ora_key / ora_unkey, which turn a number into a byte string that sorts as
// the number does and back.
//
// How numbers are held in SQLite values: a whole number within 64 bits as
// INTEGER; a number of at most 15 significant digits as REAL (the double
// that reads back as those digits); any other as TEXT, in the server's
// number text. Each number has exactly one form, so that SQLite's equality,
// grouping and DISTINCT see equal numbers as equal; ordering of numbers
// that may be TEXT goes through ora_key. A REAL read from storage counts as
// its value rounded to 15 significant digits.
#include "embedded_db/values/Decimal.h"

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace embedded {

// The implementations of the ora_ number functions (see FunctionTable.cpp):
// scalars, and the steps of the aggregates ora_sum and ora_avg.
void fnArith(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnNum(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnDiv(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnNeg(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnMod(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnRemainder(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnPower(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnFloor(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnCeil(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnAbs(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnSign(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnSqrt(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnToCharNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnToNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnKey(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void fnUnkey(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void sumStep(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void sumInverse(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void sumValue(sqlite3_context* ctx);
void avgValue(sqlite3_context* ctx);

// The argument as a number; false after setting the error result
// (ORA-01722 for a text that is not a number).
bool decimalArg(sqlite3_context* ctx, sqlite3_value* v, Decimal& out);
// Sets the result in the number's one form.
void resultDecimal(sqlite3_context* ctx, const Decimal& d);
// TRUNC(number [, places]), for the TRUNC that takes dates and numbers.
void truncNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv);

}  // namespace embedded
