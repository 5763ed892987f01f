#pragma once
// How the SQL writer puts numbers into SQLite's text (see NumberFunctions.h
// for the forms numbers take in SQLite values).
#include <QString>

#include "embedded_db/sql/Ast.h"

namespace embedded {

// A number literal of the dialect ("12", "0.5", "1e3", ".5") in its one
// SQLite form: an integer, a real of at most 15 digits, or a quoted server
// number text. Throws platform::DatabaseError ORA-01426 past the range of NUMBER.
QString numberLiteralSql(const QString& literal, bool negated = false);

// Whether a number expression may yield the TEXT form (more than 15
// significant digits and not a 64-bit whole number): then SQLite's own
// ordering of values does not order it as a number, and comparisons,
// ORDER BY, MIN/MAX, GREATEST/LEAST go through ora_key. Columns of tables
// never do; the result of arithmetic, SUM, AVG and the number functions may.
bool mayBeWideNumber(const Expr& e);
// The same for a result column of an analysed query (0-based).
bool queryColumnMayBeWide(const Query& q, int column);

}  // namespace embedded
