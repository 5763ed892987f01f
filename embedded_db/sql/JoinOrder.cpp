#include "embedded_db/sql/JoinOrder.h"

#include <algorithm>

namespace embedded {
namespace {

constexpr size_t kForcedJoinOrder = 6;

// The index in the block's FROM list of the item a column reads; -1 for
// another block's.
int fromIndex(const Expr& column, const SelectCore& c) {
  for (size_t i = 0; i < c.from.size(); ++i)
    if (column.source == c.from[i].get()) return static_cast<int>(i);
  return -1;
}

// An equality of two columns of the block's FROM items.
struct Equality {
  int a, b;              // FROM indexes
  int columnA, columnB;  // their columns
};

// A top-level condition of WHERE, with the FROM items it reads.
struct Conjunct {
  std::vector<bool> reads;
  bool isEquality = false;
  Equality equality{};
};

std::vector<Conjunct> conjuncts(const SelectCore& c) {
  std::vector<const Expr*> terms;
  std::vector<const Expr*> pending{c.where.get()};
  while (!pending.empty()) {
    const Expr* e = pending.back();
    pending.pop_back();
    if (e->kind == ExprKind::And) {
      pending.push_back(e->args[1].get());
      pending.push_back(e->args[0].get());
    } else {
      terms.push_back(e);
    }
  }
  std::vector<Conjunct> out;
  for (const Expr* e : terms) {
    Conjunct k;
    k.reads.assign(c.from.size(), false);
    forEachExpr(*e, [&](const Expr& x) {
      if (x.kind != ExprKind::Column) return;
      const int i = fromIndex(x, c);
      if (i >= 0) k.reads[i] = true;
    });
    if (e->kind == ExprKind::Compare && e->text == "=" && e->args[0]->kind == ExprKind::Column &&
        e->args[1]->kind == ExprKind::Column) {
      const int a = fromIndex(*e->args[0], c), b = fromIndex(*e->args[1], c);
      if (a >= 0 && b >= 0 && a != b) {
        k.isEquality = true;
        k.equality = {a, b, e->args[0]->sourceColumn, e->args[1]->sourceColumn};
      }
    }
    out.push_back(std::move(k));
  }
  return out;
}

// The order in which each next table is the first joined to one placed.
std::vector<size_t> connectedOrder(size_t n, const std::vector<Conjunct>& where) {
  std::vector<std::vector<bool>> adj(n, std::vector<bool>(n, false));
  for (const Conjunct& k : where)
    if (k.isEquality) adj[k.equality.a][k.equality.b] = adj[k.equality.b][k.equality.a] = true;
  std::vector<size_t> order{0};
  std::vector<bool> placed(n, false);
  placed[0] = true;
  while (order.size() < n) {
    size_t pick = n;
    for (size_t i = 0; i < n && pick == n; ++i) {
      if (placed[i]) continue;
      for (size_t p : order)
        if (adj[i][p]) { pick = i; break; }
    }
    if (pick == n)
      for (size_t i = 0; i < n; ++i)
        if (!placed[i]) { pick = i; break; }
    placed[pick] = true;
    order.push_back(pick);
  }
  return order;
}

// Where a table stands in the order: whether it is a look-up of the
// tables before it, the latest position its key reads, and whether it may
// move (a look-up that nothing else reads).
struct Role {
  bool lookup = false;
  size_t keyFrom = 0;
  bool movable = false;
};

std::vector<Role> roles(const SelectCore& c, const std::vector<size_t>& order, const std::vector<Conjunct>& where) {
  const size_t n = order.size();
  std::vector<size_t> position(n);
  for (size_t k = 0; k < n; ++k) position[order[k]] = k;
  std::vector<Role> role(n);
  for (size_t t = 0; t < n; ++t) {
    const std::vector<int>& key = c.from[t]->keyColumns;
    if (position[t] == 0 || key.empty()) continue;
    // Each key column equal to a column of a table before this one; the
    // earliest such table for each, the latest of those for the key.
    size_t keyFrom = 0;
    bool bound = true;
    for (int column : key) {
      size_t earliest = n;
      for (const Conjunct& k : where) {
        if (!k.isEquality) continue;
        const Equality& e = k.equality;
        int other = -1;
        if (e.a == static_cast<int>(t) && e.columnA == column) other = e.b;
        else if (e.b == static_cast<int>(t) && e.columnB == column) other = e.a;
        if (other >= 0 && position[other] < position[t]) earliest = std::min(earliest, position[other]);
      }
      if (earliest == n) { bound = false; break; }
      keyFrom = std::max(keyFrom, earliest);
    }
    if (!bound) continue;
    role[t].lookup = true;
    role[t].keyFrom = keyFrom;
    // Movable: every condition that reads it reads nothing else, or is an
    // equality of its key with a table before it.
    bool alone = true;
    for (const Conjunct& k : where) {
      if (!k.reads[t]) continue;
      bool others = false;
      for (size_t i = 0; i < n; ++i) others = others || (i != t && k.reads[i]);
      if (!others) continue;
      const Equality& e = k.equality;
      const bool keyEquality =
          k.isEquality &&
          ((e.a == static_cast<int>(t) && std::count(key.begin(), key.end(), e.columnA) && position[e.b] < position[t]) ||
           (e.b == static_cast<int>(t) && std::count(key.begin(), key.end(), e.columnB) && position[e.a] < position[t]));
      if (!keyEquality) { alone = false; break; }
    }
    role[t].movable = alone;
  }
  return role;
}

std::vector<size_t> joinOrder(const SelectCore& c) {
  const size_t n = c.from.size();
  if (n < kForcedJoinOrder || !c.where) return {};
  for (const auto& f : c.from)
    if (f->join != JoinKind::Comma) return {};
  const std::vector<Conjunct> where = conjuncts(c);
  const std::vector<size_t> order = connectedOrder(n, where);
  const std::vector<Role> role = roles(c, order, where);
  // The movable look-ups go before the first table after their key's that
  // multiplies the rows (slot: its position), or to the end (slot n).
  std::vector<size_t> slot(n, n);
  for (size_t t = 0; t < n; ++t) {
    if (!role[t].movable) continue;
    for (size_t k = role[t].keyFrom + 1; k < n; ++k)
      if (!role[order[k]].lookup) { slot[t] = k; break; }
  }
  std::vector<size_t> moved;
  for (size_t k = 0; k <= n; ++k) {
    for (size_t t : order)
      if (role[t].movable && slot[t] == k) moved.push_back(t);
    if (k < n && !role[order[k]].movable) moved.push_back(order[k]);
  }
  return moved;
}

}  // namespace

void orderJoins(StatementAst& statement) {
  forEachQuery(statement, [](Query& q) {
    for (QueryTerm& t : q.terms)
      if (t.core) t.core->joinOrder = joinOrder(*t.core);
  });
}

}  // namespace embedded
