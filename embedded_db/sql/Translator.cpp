#include "embedded_db/sql/Translator.h"

#include "embedded_db/sql/AntiJoin.h"
#include "embedded_db/sql/ArrivalOrder.h"
#include "embedded_db/sql/CompoundOrder.h"
#include "embedded_db/sql/GroupRules.h"
#include "embedded_db/sql/JoinOrder.h"
#include "embedded_db/sql/OuterJoins.h"
#include "embedded_db/sql/Parser.h"
#include "embedded_db/sql/Rownum.h"
#include "embedded_db/sql/SqlWriter.h"

namespace embedded {

// The passes, in order. Each but the parser works on the tree in place;
// the ones that read blocks visit every query, inner queries first.
StatementAst translate(const QString& sql, const Catalog& catalog, const ResolveOptions& options) {
  StatementAst statement = parseStatement(sql);                // Parser.h: the text as a tree
  resolveNamesAndTypes(statement, catalog, options);           // Resolve.h: tables, columns, types
  forEachQuery(statement, [](Query& q) {
    for (QueryTerm& t : q.terms) {
      if (!t.core) continue;
      rewriteRownum(*t.core);                                  // Rownum.h: ROWNUM as limits and filters
      rewriteOuterJoins(*t.core);                              // OuterJoins.h: (+) as LEFT JOINs
    }
  });
  forEachQuery(statement, [](Query& q) { checkGroupRules(q); });  // GroupRules.h: grouped blocks
  rewriteNotExists(statement);                                 // AntiJoin.h: NOT EXISTS by one equality as NOT IN
  moveOrderIntoCompounds(statement);                           // CompoundOrder.h: ordered pass-through of a compound
  keyOrderByArrival(statement);                                // ArrivalOrder.h: ties in arrival order, as a key
  orderJoins(statement);                                       // JoinOrder.h: wide comma joins
  return statement;
}

// Per execution: folding for the parameters' classes, then the text.
QString sqliteText(const StatementAst& statement, const std::vector<ParamClass>& classes) {
  return writeSql(statement, Folding(classes));                // Folding.h, SqlWriter.h
}

QString sqliteBranchText(const StatementAst& statement, const std::vector<ParamClass>& classes, size_t branch) {
  return writeBranchSql(statement, Folding(classes), branch);
}

}  // namespace embedded
