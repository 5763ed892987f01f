/*
 * Enforces the grouping rules on a resolved query by throwing a server error at the first breach.
 * checkGroupRules hands each block to checkCore, which rejects misplaced aggregates, decides
 * whether the block is grouped, and if so has BlockCheck search its expressions for columns that
 * have no single value per group. Comparisons rely on the source pointers and function codes set
 * by resolution.
 */
#include "embedded_db/sql/GroupRules.h"

#include <algorithm>
#include <functional>

#include "embedded_db/values/ServerErrors.h"

namespace embedded {
namespace {

// Structural equality of analysed expressions (a grouped expression
// written again in the select list).
bool sameExpr(const Expr& a, const Expr& b) {
  if (a.kind != b.kind || a.text != b.text || a.negated != b.negated || a.distinct != b.distinct ||
      a.countStar != b.countStar || a.caseHasOperand != b.caseHasOperand || a.caseHasElse != b.caseHasElse ||
      a.function != b.function || a.args.size() != b.args.size())
    return false;
  // Expressions holding a subquery never count as equal, even when written alike.
  if (a.query || b.query) return false;
  switch (a.kind) {
    case ExprKind::Column: return a.source == b.source && a.sourceColumn == b.sourceColumn;
    case ExprKind::Param: return a.paramIndex == b.paramIndex;
    case ExprKind::Call:
      // The name is compared as well as the function code.
      if (a.parts != b.parts) return false;
      break;
    default: break;
  }
  for (size_t i = 0; i < a.args.size(); ++i)
    if (!sameExpr(*a.args[i], *b.args[i])) return false;
  return true;
}

// Subqueries are not entered, since their aggregates belong to their own blocks. An analytic call
// can still count through its arguments, as in sum(sum(x)) over ().
bool hasAggregate(const Expr& e) {
  if (isAggregateCall(e)) return true;
  for (const ExprPtr& a : e.args)
    if (hasAggregate(*a)) return true;
  return false;
}

// Keeps references only, so the block and the message must outlive it.
class BlockCheck {
 public:
  BlockCheck(const SelectCore& core, const ServerMessage& error) : core_(core), error_(error) {}

  void check(const Expr& e) const {
    // A grouped expression or an aggregate ends the descent. With GROUP BY a + b, the item a + b +
    // 1 passes, because its left operand matches and 1 reads no column, while a alone fails.
    if (matchesGroup(e) || isAggregateCall(e)) return;
    if (e.kind == ExprKind::Rownum) fail();
    if (e.kind == ExprKind::Column && ownColumn(e)) fail();
    for (const ExprPtr& a : e.args) check(*a);
    // A subquery's own columns have other sources and are ignored; only those read from this block
    // are tested.
    if (e.query) forEachExpr(*e.query, [&](const Expr& inner) {
        if (inner.kind == ExprKind::Column && ownColumn(inner) && !matchesGroup(inner)) fail();
      });
  }

 private:
  bool matchesGroup(const Expr& e) const {
    return std::any_of(core_.groupBy.begin(), core_.groupBy.end(), [&](const ExprPtr& g) { return sameExpr(*g, e); });
  }
  bool ownColumn(const Expr& e) const {
    // Columns of an enclosing query are not found here and so pass.
    return std::any_of(core_.from.begin(), core_.from.end(), [&](const auto& f) { return f.get() == e.source; });
  }
  [[noreturn]] void fail() const { throw serverError(error_); }

  const SelectCore& core_;
  const ServerMessage& error_;
};

void noAggregateIn(const ExprPtr& e) {
  if (e && hasAggregate(*e)) throw serverError(msg::kGroupFunctionNotAllowed);
}

void checkCore(const SelectCore& c, const std::vector<OrderItem>* orderBy) {
  // These checks come first, so a misplaced aggregate is reported before any grouping error.
  noAggregateIn(c.where);
  for (const auto& f : c.from) noAggregateIn(f->on);
  for (const ExprPtr& g : c.groupBy) noAggregateIn(g);

  // HAVING without an aggregate or GROUP BY does not by itself make the block grouped.
  bool grouped = !c.groupBy.empty() || (c.having && hasAggregate(*c.having));
  for (const SelectItem& i : c.items) grouped = grouped || hasAggregate(*i.expr);
  if (orderBy)
    for (const OrderItem& o : *orderBy)
      if (o.position == 0) grouped = grouped || hasAggregate(*o.expr);
  if (grouped) {
    const BlockCheck block(c, c.groupBy.empty() ? msg::kNotSingleGroupFunction : msg::kNotGroupExpression);
    for (const SelectItem& i : c.items) block.check(*i.expr);
    if (c.having) block.check(*c.having);
    if (orderBy)
      for (const OrderItem& o : *orderBy)
        if (o.position == 0) block.check(*o.expr);
  }

  if (c.distinct && orderBy) {
    for (const OrderItem& o : *orderBy) {
      if (o.position > 0) continue;
      // The whole expression must be selected: SELECT DISTINCT a ORDER BY a + 1 is refused.
      const bool selected =
          std::any_of(c.items.begin(), c.items.end(), [&](const SelectItem& i) { return sameExpr(*i.expr, *o.expr); });
      if (!selected) throw serverError(msg::kNotSelectedExpression);
    }
  }
}

}  // namespace

bool isAggregateCall(const Expr& e) {
  if (e.kind != ExprKind::Call || e.over) return false;  // an analytic function is not one
  switch (e.function) {
    case Function::Count:
    case Function::Sum:
    case Function::Avg:
    case Function::Min:
    case Function::Max:
    case Function::Listagg: return true;
    default: return false;
  }
}

void checkGroupRules(const Query& q) {
  // The ORDER BY is checked against a block only when that block is the whole query; for set
  // operations checkCore receives null and leaves it out.
  const bool single = q.terms.size() == 1 && q.terms[0].core;
  for (const QueryTerm& t : q.terms)
    if (t.core) checkCore(*t.core, single ? &q.orderBy : nullptr);
}

}  // namespace embedded
