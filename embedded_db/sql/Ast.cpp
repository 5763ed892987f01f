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
    if (!e) continue;
    for (ExprPtr& a : e->args) pending.push_back(std::move(a));
    e->args.clear();
  }
}

void splitAnd(ExprPtr condition, std::vector<ExprPtr>& terms) {
  std::vector<ExprPtr> pending;
  pending.push_back(std::move(condition));
  while (!pending.empty()) {
    ExprPtr e = std::move(pending.back());
    pending.pop_back();
    if (e->kind == ExprKind::And) {
      pending.push_back(std::move(e->args[1]));
      pending.push_back(std::move(e->args[0]));
    } else {
      terms.push_back(std::move(e));
    }
  }
}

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

}  // namespace embedded
