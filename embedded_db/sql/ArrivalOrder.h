#pragma once
// The rows of an ordered query that tie on its ORDER BY keys come in the
// order they reach SQLite's sorter (its single-threaded sort keeps that
// order, and a compound's merge takes the earlier branch first); reports
// print them in that order. With worker threads the sorter splits its input
// between threads and merges their runs in an order that depends on which
// thread was free, so ties could come out differently from run to run.
//
// This pass marks the statement's ordered query when that order can be made
// a key: the writer then gives every branch a last, hidden result column,
// ora_arrival(branch), a number that grows with each row it is evaluated
// for (branch in the high bits), and orders by it after the query's own
// keys. Sorted by (keys, arrival), the rows come in the single-threaded
// order whatever the sorter does, and the statement may sort on worker
// threads (Statement.h).
//
// Only for a top-level ORDER BY over plain blocks joined by UNION ALL,
// where nothing else in the statement sorts rows or depends on their order:
// no DISTINCT, grouping or aggregates, no ROWNUM, no analytic or WITHIN
// GROUP orderings, no WITH, and no other query with an ORDER BY (an inner
// sort, threaded too, would change the arrival order itself). The hidden
// column is no result column of the statement (Query::columns leaves it
// out). Runs on a resolved tree, after the compound-order pass.
#include "embedded_db/sql/Ast.h"

namespace embedded {

void keyOrderByArrival(StatementAst& statement);

}  // namespace embedded
