#pragma once
// Large joins of comma-separated tables run in a fixed order: from the
// first table of the FROM list, each next table is the first one (in FROM
// order) joined by an equality to a table already placed, so that no step
// is a cross product. SQLite's planner, left alone, may start such a join
// from small unrelated tables and multiply them before reaching the large
// ones. A small block, or one with explicit joins, keeps its FROM order.
//
// Within that order, a look-up (a table whose whole primary key equals
// columns of tables before it: at most one row for each row so far) that
// no other table joins to and no condition ties to another table is moved,
// to just before the next table that multiplies the rows after the tables
// its key reads (one look-up for each row of that level rather than for
// each row below it), or, with no such table after them, to the end (after
// the tables whose conditions may drop the row). Since such a table adds at
// most one row and is read by nothing else, its place changes neither the
// rows nor their order, only how often it is read.
//
// The pass sets each block's joinOrder (Ast.h), which the writer follows; it
// runs on the rewritten tree, whose WHERE holds the joins' equalities.
#include "embedded_db/sql/Ast.h"

namespace embedded {

void orderJoins(StatementAst& statement);

}  // namespace embedded
