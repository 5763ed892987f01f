#pragma once
// Oracle's (+) outer joins as SQLite's LEFT JOINs: in a block whose FROM
// items are joined by commas, the WHERE conditions that mark the columns of
// one table with (+) become the ON condition of a left join of that table,
// placed after the tables its conditions read; the other conditions stay in
// WHERE. The server's errors for what (+) cannot do: a mark in an OR or an
// IN (ORA-01719), marks on two tables in one condition (ORA-01468), two
// tables outer-joined to each other (ORA-01416), a mark beside ANSI joins
// (ORA-25156), on a column of an outer query (ORA-01705) or against a
// subquery (ORA-01799). Runs on a resolved block (Resolve.h).
#include "embedded_db/sql/Ast.h"

namespace embedded {

// A column marked (+) in the expression, its subqueries included.
bool containsOuterMark(const Expr& e);

// Rewrites the block's (+) conditions; nothing happens without any.
void rewriteOuterJoins(SelectCore& core);

}  // namespace embedded
