#pragma once
// Large joins of comma-separated tables run in a fixed order: from the
// first table of the FROM list, each next table is the first one (in FROM
// order) joined by an equality to a table already placed, so that no step
// is a cross product. SQLite's planner, left alone, may start such a join
// from small unrelated tables and multiply them before reaching the large
// ones. A small block, or one with explicit joins, keeps its FROM order.
//
// The pass sets each block's joinOrder (Ast.h), which the writer follows; it
// runs on the rewritten tree, whose WHERE holds the joins' equalities.
#include "embedded_db/sql/Ast.h"

namespace embedded {

void orderJoins(StatementAst& statement);

}  // namespace embedded
