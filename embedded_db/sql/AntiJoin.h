#pragma once
// "NOT EXISTS (select ... where inner.c = outer.c and ...)", a subquery that
// reads the outer query through that one equality alone, becomes
// "(outer.c IS NULL OR outer.c NOT IN (select inner.c ... where inner.c IS
// NOT NULL and ...))". SQLite runs a correlated NOT EXISTS again for every
// outer row; the NOT IN's list is made once per execution and each row
// looks it up. The same truth for every row: a null outer value matches no
// row (NOT EXISTS is true), and the list holds no nulls, so NOT IN is true
// exactly when no row of the subquery has the outer value.
//
// Only for a plain block of tables (no grouping, aggregates, DISTINCT or
// ROWNUM) whose other conditions only compare its columns and literals of
// their types (the list reads every row of the subquery, so a condition
// that could fail must not be read where NOT EXISTS would not have), as a
// condition ANDed into WHERE, and for two columns of tables of the same
// type, which SQLite compares the same way in both forms. Runs on a
// resolved tree (Resolve.h).
#include "embedded_db/sql/Ast.h"

namespace embedded {

void rewriteNotExists(StatementAst& statement);

}  // namespace embedded
