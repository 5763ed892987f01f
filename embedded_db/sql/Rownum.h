#pragma once
// ROWNUM as the server numbers rows: 1, 2, ... in the order rows leave the
// FROM/WHERE step of their query block, before GROUP BY, aggregation,
// DISTINCT and ORDER BY. A WHERE condition on ROWNUM is tried on each row
// with the number the row would get; only a row that passes takes it, so
// "rownum > 1" passes no row and "rownum <= 2" the first two.
//
// The ROWNUM pass takes the ROWNUM conditions out of a block's WHERE: ANDed
// comparisons of ROWNUM with values fixed for the statement's run become a
// limit (ora_rownum_limit computes it from the bounds); any other condition
// becomes a filter program that the window function ora_rownum runs row by
// row, in the rows' order, returning each passing row's number (both
// functions: RownumFunctions.h).
//
// The program is a text of tokens, each followed by a blank, in prefix
// order: "&n" and "|n" join the next n conditions, "!" negates the next,
// "pK" is argument K as a condition without ROWNUM (1, 0 or null), "r<op>K"
// compares ROWNUM with argument K, "t" and "f" are ROWNUM IS NOT NULL and
// ROWNUM IS NULL.
#include <QString>
#include <vector>

#include "embedded_db/sql/Ast.h"

namespace embedded {

// ROWNUM in the expression, not counting that of its subqueries.
bool containsRownum(const Expr& e);

// Moves the ROWNUM conditions of the block's resolved WHERE into
// core.rownumBounds or core.rownumFilter. Throws platform::DatabaseError for
// a condition that uses ROWNUM otherwise than compared with a value.
void rewriteRownum(SelectCore& core);

// The filter as the program of ora_rownum and the expressions whose values
// go with it, in order: conditions without ROWNUM (passed as 1, 0 or null)
// and the values that ROWNUM is compared with.
struct RownumProgram {
  QString text;
  struct Argument {
    const Expr* expr;
    bool condition;
  };
  std::vector<Argument> arguments;
};
RownumProgram rownumProgram(const Expr& filter);

}  // namespace embedded
