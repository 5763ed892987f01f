/*
 * Works out from the parameter classes alone which argument an nvl or decode call comes down to.
 * known classifies an expression and target picks the argument; they call each other, so nested
 * calls fold from the inside out. Whatever cannot be decided stays Unknown and the call is left
 * unfolded. Results point into the caller's tree and own nothing.
 */
#include "embedded_db/sql/Folding.h"

#include <utility>

namespace embedded {

Folding::Folding(std::vector<ParamClass> classes) : classes_(std::move(classes)) {}

Folding::Known Folding::known(const Expr& e) const {
  switch (e.kind) {
    case ExprKind::NumberLit: return e.text.toDouble() == 0.0 ? Known::Zero : Known::NonZero;
    case ExprKind::StringLit: return e.text.isEmpty() ? Known::Null : Known::NonNull;
    case ExprKind::DateLit: return Known::NonNull;
    case ExprKind::NullLit: return Known::Null;
    case ExprKind::Param: {
      // An unresolved parameter has index -1 and counts as Unknown.
      if (e.paramIndex < 0 || e.paramIndex >= static_cast<int>(classes_.size())) return Known::Unknown;
      switch (classes_[e.paramIndex]) {
        case ParamClass::Unknown: return Known::Unknown;
        case ParamClass::Null: return Known::Null;
        case ParamClass::Zero: return Known::Zero;
        case ParamClass::NonZero: return Known::NonZero;
        case ParamClass::NonNull: return Known::NonNull;
      }
      return Known::Unknown;
    }
    case ExprKind::Call:
      if (e.function == Function::Nvl || e.function == Function::Decode) {
        FoldTarget t = target(e);
        if (!t.folded) return Known::Unknown;
        // A fold without an expression stands for NULL; otherwise the chosen argument is
        // classified in turn.
        return t.expr ? known(*t.expr) : Known::Null;
      }
      return Known::Unknown;
    default: return Known::Unknown;
  }
}

bool Folding::nonNull(Known k) { return k == Known::Zero || k == Known::NonZero || k == Known::NonNull; }

// Does decode's value x match the search value s?
Folding::Match Folding::match(Known kx, const Expr& s) const {
  const Known ks = known(s);
  // Decode treats two nulls as equal, unlike the = operator.
  if (ks == Known::Null) return kx == Known::Null ? Match::Yes : nonNull(kx) ? Match::No : Match::Unknown;
  if (kx == Known::Null) return nonNull(ks) ? Match::No : Match::Unknown;
  // Numeric comparison only when the search value is a number.
  if (s.type.kind != OraType::Number) return Match::Unknown;
  if (ks == Known::Zero) return kx == Known::Zero ? Match::Yes : kx == Known::NonZero ? Match::No : Match::Unknown;
  // Two nonzero numbers may be equal or not (5 and 5, or 5 and 7), so only a zero value settles
  // this case.
  if (ks == Known::NonZero) return kx == Known::Zero ? Match::No : Match::Unknown;
  return Match::Unknown;
}

FoldTarget Folding::target(const Expr& e) const {
  FoldTarget t;
  // Without classes nothing folds, not even a call made up of literals.
  if (classes_.empty() || e.kind != ExprKind::Call) return t;
  if (e.function == Function::Nvl) {
    Known k = known(*e.args[0]);
    if (k == Known::Null) {
      t.folded = true;
      // A null literal is reported as a null pointer, so callers have one form of NULL to handle.
      t.expr = isNullLiteral(*e.args[1]) ? nullptr : e.args[1].get();
    } else if (nonNull(k)) {
      t.folded = true;
      t.expr = e.args[0].get();
    }
    return t;
  }
  // For decode(nvl(:p,0), 0, col, :p) with a null :p, nvl folds to the literal 0, the first pair
  // matches and col is chosen. With a nonzero :p the pair fails and the last argument is chosen.
  if (e.function == Function::Decode) {
    const Known kx = known(*e.args[0]);
    if (kx == Known::Unknown) return t;
    const size_t n = e.args.size();
    for (size_t i = 1; i + 1 < n; i += 2) {
      Match m = match(kx, *e.args[i]);
      // An undecided pair ends the search, because it could win over any later match.
      if (m == Match::Unknown) return t;
      if (m == Match::Yes) {
        t.folded = true;
        t.expr = isNullLiteral(*e.args[i + 1]) ? nullptr : e.args[i + 1].get();
        return t;
      }
    }
    t.folded = true;
    // An even argument count means a default is present: value, search, result, default makes 4.
    // With 3 there is none and the result is NULL.
    t.expr = (n % 2 == 0 && !isNullLiteral(*e.args[n - 1])) ? e.args[n - 1].get() : nullptr;
    return t;
  }
  return t;
}

// Follows folds that keep the type, to compare the expression underneath.
const Expr* Folding::through(const Expr* e) const {
  for (;;) {
    FoldTarget t = target(*e);
    // Stops at a fold to NULL or to another type, so the result is never null. Each step moves to
    // an argument, so the loop ends.
    if (!t.folded || !t.expr || t.expr->type.kind != e->type.kind) return e;
    e = t.expr;
  }
}

bool Folding::same(const Expr* a, const Expr* b) {
  if (a->kind != b->kind) return false;
  switch (a->kind) {
    // Sources compare by address, so two aliases of one table differ.
    case ExprKind::Column: return a->source == b->source && a->sourceColumn == b->sourceColumn;
    case ExprKind::NumberLit:
    case ExprKind::StringLit:
    case ExprKind::DateLit: return a->text == b->text;
    case ExprKind::Param: return a->paramIndex == b->paramIndex;
    case ExprKind::User:
    case ExprKind::Sysdate: return true;
    case ExprKind::Call:
      if (a->function != b->function || a->function == Function::None || a->distinct || a->countStar) return false;
      [[fallthrough]];
    case ExprKind::Binary:
    case ExprKind::Negate:
      // Operands compare in order: a + b and b + a are not recognised as the same. False therefore
      // means only that equality was not established.
      if (a->text != b->text || a->args.size() != b->args.size()) return false;
      for (size_t i = 0; i < a->args.size(); ++i)
        if (!same(a->args[i].get(), b->args[i].get())) return false;
      return true;
    default: return false;
  }
}

}  // namespace embedded
