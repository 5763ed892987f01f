#pragma once
// The translator's first pass after parsing: resolves the names of a
// statement against the catalog (tables, aliases, columns of inline views,
// outer references of subqueries, JOIN ... USING), decides the Oracle type of
// every expression and result column, numbers the parameters, and checks
// what the server checks while it reads a statement: the functions and their
// arguments, where analytic functions and (+) may stand, the values of an
// INSERT. Throws platform::DatabaseError in the server's words for an
// unknown table or column, an ambiguous column, a wrong number of values and
// the like. The rewrites and checks that follow it need a resolved tree.
#include "embedded_db/sql/Ast.h"
#include "embedded_db/sql/Catalog.h"

namespace embedded {

struct ResolveOptions {
  // False until the session has enabled the suite's role: then no table of
  // the suite may be named.
  bool tablesAccessible = true;
};

void resolveNamesAndTypes(StatementAst& statement, const Catalog& catalog, const ResolveOptions& options);

// The columns of the query's result (the statement must be resolved).
const std::vector<OutColumn>& resultColumns(const StatementAst& statement);

}  // namespace embedded
