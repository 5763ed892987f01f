#include "embedded_db/sql/JoinOrder.h"

namespace embedded {
namespace {

constexpr size_t kForcedJoinOrder = 6;

void joinEdges(const Expr& e, const SelectCore& c, std::vector<std::vector<bool>>& adj) {
  if (e.kind == ExprKind::And) {
    joinEdges(*e.args[0], c, adj);
    joinEdges(*e.args[1], c, adj);
    return;
  }
  if (e.kind != ExprKind::Compare || e.text != "=") return;
  const Expr& a = *e.args[0];
  const Expr& b = *e.args[1];
  if (a.kind != ExprKind::Column || b.kind != ExprKind::Column) return;
  int ia = -1, ib = -1;
  for (size_t i = 0; i < c.from.size(); ++i) {
    if (a.source == c.from[i].get()) ia = static_cast<int>(i);
    if (b.source == c.from[i].get()) ib = static_cast<int>(i);
  }
  if (ia < 0 || ib < 0 || ia == ib) return;
  adj[ia][ib] = adj[ib][ia] = true;
}

std::vector<size_t> joinOrder(const SelectCore& c) {
  const size_t n = c.from.size();
  if (n < kForcedJoinOrder || !c.where) return {};
  for (const auto& f : c.from)
    if (f->join != JoinKind::Comma) return {};
  std::vector<std::vector<bool>> adj(n, std::vector<bool>(n, false));
  joinEdges(*c.where, c, adj);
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

}  // namespace

void orderJoins(StatementAst& statement) {
  forEachQuery(statement, [](Query& q) {
    for (QueryTerm& t : q.terms)
      if (t.core) t.core->joinOrder = joinOrder(*t.core);
  });
}

}  // namespace embedded
