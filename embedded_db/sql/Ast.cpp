/*
 * Destroys, takes apart, rebuilds and traverses the syntax tree. splitAnd and joinAnd move
 * ownership of nodes between a condition and a flat vector of its terms. The walk overloads behind
 * forEachQuery recurse through expressions, blocks and queries and reach a query bottom-up, so its
 * callback may alter it; the forEachExpr pair goes top-down over constant nodes and only shows
 * them.
 */
#include "embedded_db/sql/Ast.h"

namespace embedded {

Expr::~Expr() {
  if (args.empty()) return;
  // Each node taken from the stack has its arguments moved out before it is
  // destroyed, so destruction never recurses through a chain.
  std::vector<ExprPtr> pending;
  for (ExprPtr& a : args) pending.push_back(std::move(a));
  while (!pending.empty()) {
    ExprPtr e = std::move(pending.back());
    pending.pop_back();
    // Null entries are normal here: splitAnd leaves two moved-out pointers in each And node it
    // takes apart.
    if (!e) continue;
    for (ExprPtr& a : e->args) pending.push_back(std::move(a));
    e->args.clear();
  }
}

// The condition must not be null, as its kind is read unchecked. Terms are appended to what the
// vector already holds.
void splitAnd(ExprPtr condition, std::vector<ExprPtr>& terms) {
  std::vector<ExprPtr> pending;
  pending.push_back(std::move(condition));
  while (!pending.empty()) {
    ExprPtr e = std::move(pending.back());
    pending.pop_back();
    if (e->kind == ExprKind::And) {
      // The right operand is pushed first so that the left one is popped first: (a AND b) AND c
      // yields a, b, c.
      pending.push_back(std::move(e->args[1]));
      pending.push_back(std::move(e->args[0]));
    } else {
      terms.push_back(std::move(e));
    }
  }
}

// Builds a left-deep chain, so a, b, c become (a AND b) AND c, while a single term comes back
// without an And node. The vector keeps its size but holds null pointers afterwards.
ExprPtr joinAnd(std::vector<ExprPtr>& terms) {
  ExprPtr result;
  for (ExprPtr& t : terms) {
    if (!result) {
      result = std::move(t);
      continue;
    }
    auto a = std::make_unique<Expr>(ExprKind::And);
    a->type = OraType::boolean();
    a->args.push_back(std::move(result));
    a->args.push_back(std::move(t));
    result = std::move(a);
  }
  return result;
}

namespace {

using QueryFn = std::function<void(Query&)>;

void walk(Query& q, const QueryFn& fn);

// Accepts null, so the callers below can pass optional clauses such as ON, WHERE and HAVING
// unchecked.
void walk(Expr* e, const QueryFn& fn) {
  if (!e) return;
  for (ExprPtr& a : e->args) walk(a.get(), fn);
  for (Ordering* o : {e->over.get(), e->withinGroup.get()}) {
    if (!o) continue;
    for (ExprPtr& p : o->partitionBy) walk(p.get(), fn);
    for (OrderItem& item : o->orderBy) walk(item.expr.get(), fn);
  }
  if (e->query) walk(*e->query, fn);
}

void walk(SelectCore& c, const QueryFn& fn) {
  for (SelectItem& item : c.items) walk(item.expr.get(), fn);
  for (auto& f : c.from) {
    if (f->query) walk(*f->query, fn);
    walk(f->on.get(), fn);
  }
  walk(c.where.get(), fn);
  for (ExprPtr& g : c.groupBy) walk(g.get(), fn);
  walk(c.having.get(), fn);
  walk(c.rownumFilter.get(), fn);
  for (RownumBound& b : c.rownumBounds) walk(b.bound.get(), fn);
}

void walk(Query& q, const QueryFn& fn) {
  for (CommonTable& t : q.with) walk(*t.query, fn);
  for (QueryTerm& t : q.terms) {
    if (t.nested) walk(*t.nested, fn);
    if (t.core) walk(*t.core, fn);
  }
  for (OrderItem& item : q.orderBy) walk(item.expr.get(), fn);
  // This must stay last: fn may replace q.terms, as moveOrderIntoCompound does, which would
  // invalidate the loops above.
  fn(q);
}

}  // namespace

void forEachQuery(StatementAst& statement, const std::function<void(Query&)>& fn) {
  if (statement.query) walk(*statement.query, fn);
  for (ExprPtr& v : statement.values) walk(v.get(), fn);
  for (Assignment& a : statement.assignments) walk(a.value.get(), fn);
  walk(statement.where.get(), fn);
  for (ExprPtr& call : statement.calls) walk(call.get(), fn);
}

void forEachExpr(const Expr& e, const std::function<void(const Expr&)>& fn) {
  fn(e);
  for (const ExprPtr& a : e.args) forEachExpr(*a, fn);
  if (e.query) forEachExpr(*e.query, fn);
}

void forEachExpr(const Query& q, const std::function<void(const Expr&)>& fn) {
  auto visit = [&](const ExprPtr& e) {
    if (e) forEachExpr(*e, fn);
  };
  for (const QueryTerm& t : q.terms) {
    if (t.nested) {
      forEachExpr(*t.nested, fn);
      // A term with a nested query need not have a core, so the dereference below must not be
      // reached.
      continue;
    }
    const SelectCore& c = *t.core;
    for (const SelectItem& i : c.items) visit(i.expr);
    for (const auto& f : c.from) {
      visit(f->on);
      if (f->query) forEachExpr(*f->query, fn);
    }
    visit(c.where);
    visit(c.rownumFilter);
    for (const RownumBound& b : c.rownumBounds) visit(b.bound);
    for (const ExprPtr& g : c.groupBy) visit(g);
    visit(c.having);
  }
  for (const OrderItem& o : q.orderBy) visit(o.expr);
}

bool isNullLiteral(const Expr& e) {
  return e.kind == ExprKind::NullLit || (e.kind == ExprKind::StringLit && e.text.isEmpty());
}

ExprPtr booleanNode(ExprKind kind, ExprPtr a, ExprPtr b, const QString& text) {
  auto e = std::make_unique<Expr>(kind);
  e->text = text;
  e->args.push_back(std::move(a));
  e->args.push_back(std::move(b));
  e->type = OraType::boolean();
  return e;
}

}  // namespace embedded
