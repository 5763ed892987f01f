#pragma once
// An ordered select that only passes a compound query's rows through
// ("select t.* from (a union all b) t order by t.x") becomes the compound
// ordered by the same result columns ("a union all b order by 10"). SQLite
// then sorts each branch on its own and merges the sorted branches, taking
// a row of the earlier branch first among equal keys, instead of running
// the compound as a co-routine into one sort of all rows: the same rows in
// the same order (the sorter keeps the arrival order of rows with equal
// keys, so both give the branches in turn, each in its own order), at a
// fraction of the copying.
//
// The outer block must select exactly the compound's columns, in order, from
// it alone, with nothing else to do (no WHERE, grouping, DISTINCT or
// ROWNUM), and order only by those columns; the compound must not be
// ordered itself. Runs on a resolved tree (Resolve.h).
#include "embedded_db/sql/Ast.h"

namespace embedded {

void moveOrderIntoCompounds(StatementAst& statement);

}  // namespace embedded
