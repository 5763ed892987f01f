#include "embedded_db/sql/CompoundOrder.h"

namespace embedded {
namespace {

// The block's compound inline view, when the block passes its rows
// through unchanged; nullptr otherwise.
const FromItem* passedThroughCompound(const Query& q) {
  if (q.terms.size() != 1 || !q.terms[0].core || !q.with.empty()) return nullptr;
  const SelectCore& c = *q.terms[0].core;
  if (c.distinct || c.where || !c.groupBy.empty() || c.having || c.aggregate || c.nestedAggregate ||
      c.usesRownum || c.rownumFilter || !c.rownumBounds.empty() || c.from.size() != 1)
    return nullptr;
  const FromItem& view = *c.from[0];
  if (!view.query || view.on || !view.usingColumns.isEmpty()) return nullptr;
  const Query& inner = *view.query;
  if (inner.terms.size() < 2 || !inner.orderBy.empty() || !inner.with.empty()) return nullptr;
  if (c.items.size() != view.columns.size()) return nullptr;
  for (size_t i = 0; i < c.items.size(); ++i) {
    const Expr& e = *c.items[i].expr;
    if (e.kind != ExprKind::Column || e.source != &view || e.sourceColumn != static_cast<int>(i)) return nullptr;
  }
  return &view;
}

// The 1-based column of the compound that the ORDER BY item names; 0 when
// it names none.
int orderedColumn(const OrderItem& item, const FromItem& view) {
  if (item.position > 0) return item.position;
  const Expr& e = *item.expr;
  if (e.kind == ExprKind::Column && e.source == &view && e.sourceColumn >= 0) return e.sourceColumn + 1;
  return 0;
}

void moveOrderIntoCompound(Query& q) {
  if (q.orderBy.empty()) return;
  const FromItem* view = passedThroughCompound(q);
  if (!view) return;
  std::vector<int> positions;
  for (const OrderItem& item : q.orderBy) {
    const int position = orderedColumn(item, *view);
    if (position == 0) return;
    positions.push_back(position);
  }
  // The order items become positions ("ORDER BY 10"), as the writer reads
  // them; the outer block and its view go, so nothing may point into them.
  for (size_t i = 0; i < q.orderBy.size(); ++i) {
    OrderItem& item = q.orderBy[i];
    item.position = positions[i];
    item.expr = std::make_unique<Expr>(ExprKind::NumberLit);
    item.expr->text = QString::number(positions[i]);
    item.expr->type = OraType::number();
  }
  std::unique_ptr<Query> inner = std::move(q.terms[0].core->from[0]->query);
  q.terms = std::move(inner->terms);
  q.ops = std::move(inner->ops);
}

}  // namespace

void moveOrderIntoCompounds(StatementAst& statement) { forEachQuery(statement, moveOrderIntoCompound); }

}  // namespace embedded
