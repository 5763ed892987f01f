#include "embedded_db/sql/AntiJoin.h"

#include <set>

namespace embedded {
namespace {

// The FROM items of the query and of every query inside it.
void collectFromItems(const Query& q, std::set<const FromItem*>& items) {
  for (const QueryTerm& t : q.terms) {
    if (t.nested) {
      collectFromItems(*t.nested, items);
      continue;
    }
    for (const auto& f : t.core->from) {
      items.insert(f.get());
      if (f->query) collectFromItems(*f->query, items);
    }
  }
  forEachExpr(q, [&](const Expr& e) {
    if (e.query) collectFromItems(*e.query, items);
  });
}

bool tableColumn(const Expr& e) {
  return e.kind == ExprKind::Column && e.source && !e.source->query && !e.source->isDual && e.sourceColumn >= 0;
}

// A column of a table or a literal: compared with one of its own type, it
// never fails.
bool plainOperand(const Expr& e) {
  return tableColumn(e) || e.kind == ExprKind::NumberLit || e.kind == ExprKind::StringLit;
}

ExprPtr columnCopy(const Expr& c) {
  auto e = std::make_unique<Expr>(ExprKind::Column);
  e->parts = c.parts;
  e->source = c.source;
  e->sourceColumn = c.sourceColumn;
  e->type = c.type;
  return e;
}

bool plainBlock(const SelectCore& c) {
  return !c.distinct && c.groupBy.empty() && !c.having && !c.aggregate && !c.nestedAggregate && !c.usesRownum &&
         !c.rownumFilter && c.rownumBounds.empty();
}

// The NOT IN form of "NOT EXISTS (q)", or nullptr when q does not qualify.
ExprPtr notIn(Expr& notExists) {
  Query& q = *notExists.args[0]->query;
  if (q.terms.size() != 1 || !q.terms[0].core || !q.with.empty() || !q.orderBy.empty()) return nullptr;
  SelectCore& c = *q.terms[0].core;
  if (!plainBlock(c) || !c.where) return nullptr;
  std::set<const FromItem*> inside;
  collectFromItems(q, inside);
  int outerReads = 0;
  forEachExpr(q, [&](const Expr& e) {
    if (e.kind == ExprKind::Column && !inside.count(e.source)) ++outerReads;
  });
  if (outerReads != 1) return nullptr;
  std::vector<ExprPtr> terms;
  splitAnd(std::move(c.where), terms);
  ExprPtr* correlation = nullptr;
  const Expr *innerColumn = nullptr, *outerColumn = nullptr;
  for (ExprPtr& t : terms) {
    if (t->kind != ExprKind::Compare || t->text != "=") continue;
    const Expr& a = *t->args[0];
    const Expr& b = *t->args[1];
    if (!tableColumn(a) || !tableColumn(b)) continue;
    const bool aInside = inside.count(a.source) > 0, bInside = inside.count(b.source) > 0;
    if (aInside == bInside) continue;
    correlation = &t;
    innerColumn = aInside ? &a : &b;
    outerColumn = aInside ? &b : &a;
  }
  const bool qualifies = correlation && innerColumn->type.kind == outerColumn->type.kind &&
                         (innerColumn->type.kind == OraType::Number || innerColumn->type.kind == OraType::Date ||
                          innerColumn->type.kind == OraType::Text);
  // The other conditions only compare columns of its tables and literals
  // of their types, which never fails: the list reads every row of the
  // subquery, where NOT EXISTS may have read only those of the outer value.
  bool plainConditions = qualifies;
  for (const ExprPtr& t : terms) {
    if (!plainConditions || &t == correlation) continue;
    if (t->kind == ExprKind::Compare)
      plainConditions = plainOperand(*t->args[0]) && plainOperand(*t->args[1]) &&
                        t->args[0]->type.kind == t->args[1]->type.kind;
    else if (t->kind == ExprKind::IsNull) plainConditions = tableColumn(*t->args[0]);
    else plainConditions = false;
  }
  for (const auto& f : c.from)
    plainConditions = plainConditions && f->join == JoinKind::Comma && !f->query && !f->isDual && !f->on;
  if (!plainConditions) {
    c.where = joinAnd(terms);
    return nullptr;
  }
  ExprPtr inner = columnCopy(*innerColumn);
  ExprPtr outer = columnCopy(*outerColumn);
  const OutColumn column = innerColumn->source->columns[innerColumn->sourceColumn];
  auto notNull = std::make_unique<Expr>(ExprKind::IsNull);
  notNull->negated = true;
  notNull->type = OraType::boolean();
  notNull->args.push_back(columnCopy(*inner));
  *correlation = std::move(notNull);  // innerColumn and outerColumn end here
  c.where = joinAnd(terms);
  // The subquery's one column: the inner column.
  c.items.clear();
  SelectItem item;
  item.expr = std::move(inner);
  item.alias = column.name;
  item.hasAlias = true;
  c.items.push_back(std::move(item));
  q.columns = {{column.name, column.name, column.type}};

  auto isNull = std::make_unique<Expr>(ExprKind::IsNull);
  isNull->type = OraType::boolean();
  isNull->args.push_back(columnCopy(*outer));
  auto in = std::make_unique<Expr>(ExprKind::InQuery);
  in->negated = true;
  in->type = OraType::boolean();
  in->args.push_back(std::move(outer));
  in->query = std::move(notExists.args[0]->query);
  return booleanNode(ExprKind::Or, std::move(isNull), std::move(in));
}

void rewriteBlock(SelectCore& c) {
  if (!c.where) return;
  std::vector<ExprPtr> terms;
  splitAnd(std::move(c.where), terms);
  for (ExprPtr& t : terms) {
    if (t->kind != ExprKind::Not || t->args[0]->kind != ExprKind::Exists || !t->args[0]->query) continue;
    if (ExprPtr rewritten = notIn(*t)) t = std::move(rewritten);
  }
  c.where = joinAnd(terms);
}

}  // namespace

void rewriteNotExists(StatementAst& statement) {
  forEachQuery(statement, [](Query& q) {
    for (QueryTerm& t : q.terms)
      if (t.core) rewriteBlock(*t.core);
  });
}

}  // namespace embedded
