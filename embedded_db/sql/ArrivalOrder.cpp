#include "embedded_db/sql/ArrivalOrder.h"

namespace embedded {
namespace {

bool plainBlock(const SelectCore& c) {
  return !c.distinct && c.groupBy.empty() && !c.having && !c.aggregate && !c.nestedAggregate && !c.usesRownum &&
         !c.rownumFilter && c.rownumBounds.empty();
}

// Whether an expression of the statement sorts rows of its own or reads
// them in order: an analytic function or LISTAGG's WITHIN GROUP.
bool ordersRows(const Expr& e) { return e.over || e.withinGroup; }

}  // namespace

void keyOrderByArrival(StatementAst& statement) {
  if (statement.kind != StatementKind::Select || !statement.query) return;
  Query& top = *statement.query;
  if (top.orderBy.empty() || !top.with.empty()) return;
  for (SetOp op : top.ops)
    if (op != SetOp::UnionAll) return;
  for (const QueryTerm& t : top.terms)
    if (!t.core || !plainBlock(*t.core)) return;
  bool eligible = true;
  forEachQuery(statement, [&](Query& q) {
    if (&q != &top && !q.orderBy.empty()) eligible = false;
    for (const QueryTerm& t : q.terms)
      if (t.core && (!t.core->groupBy.empty() || t.core->aggregate || t.core->nestedAggregate)) eligible = false;
  });
  if (!eligible) return;
  forEachExpr(top, [&](const Expr& e) { eligible = eligible && !ordersRows(e); });
  if (eligible) top.arrivalKey = true;
}

}  // namespace embedded
