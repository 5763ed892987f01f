#pragma once
// The server's rules for query blocks with GROUP BY or aggregate functions,
// checked on an analysed query:
//   - an aggregate function in WHERE, in a join condition or in GROUP BY:
//     ORA-00934;
//   - in a block with aggregates but no GROUP BY, a column (or ROWNUM)
//     outside every aggregate in the select list, HAVING or ORDER BY:
//     ORA-00937;
//   - with GROUP BY, such a column that is not part of a grouped
//     expression: ORA-00979 (GROUP BY 1 groups by the constant 1, not by
//     the first column);
//   - SELECT DISTINCT ordered by an expression that is not selected:
//     ORA-01791.
// Columns of the block read inside a subquery count as the block's own.
#include "embedded_db/sql/Ast.h"

namespace embedded {

bool isAggregateCall(const Expr& e);

// Checks every block of the query (not its subqueries: the pass checks each
// query on its own, Translator.cpp).
void checkGroupRules(const Query& q);

}  // namespace embedded
