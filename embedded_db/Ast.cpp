#include "embedded_db/Ast.h"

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

}  // namespace embedded
