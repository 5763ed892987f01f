#pragma once
// Resolves the names of a parsed statement against the catalog (tables,
// aliases, columns of inline views, outer references of subqueries), decides
// the Oracle type of every expression and result column, numbers the
// parameters, and turns ROWNUM conditions into limits. Throws platform::DatabaseError
// in the server's words for an unknown table or column, an ambiguous column,
// a wrong number of values and the like.
#include "embedded_db/sql/Ast.h"
#include "embedded_db/sql/Catalog.h"

namespace embedded {

struct AnalyzeOptions {
  // False until the session has enabled the suite's role: then no table of
  // the suite may be named.
  bool tablesAccessible = true;
};

void analyzeStatement(StatementAst& statement, const Catalog& catalog, const AnalyzeOptions& options);

// The columns of the query's result (the statement must be analysed).
const std::vector<OutColumn>& resultColumns(const StatementAst& statement);

}  // namespace embedded
