#pragma once
// Folding: the filters that a null or zero parameter switches off, made
// plain for the classes of one execution's parameters (null, zero, other),
// so that SQLite's planner sees simple, indexable conditions:
//   decode(nvl(:p,0), 0, col, :p)        ->  col          (p null or 0)
//                                        ->  :p           (p another number)
//   col = col   (in a WHERE/ON conjunct)   ->  col IS NOT NULL
//   x BETWEEN nvl(:a, x) AND nvl(:b, x)    ->  x IS NOT NULL, x >= :a, ...
// A folded statement returns exactly the rows of the unfolded one. Folding
// decides; the writer (SqlWriter.h) writes what it decided, for one pattern
// of the parameters at a time, and a statement keeps one SQLite text per
// pattern.
#include <cstdint>
#include <vector>

#include "embedded_db/sql/Ast.h"

namespace embedded {

enum class ParamClass : std::uint8_t {
  Unknown,  // no folding on this parameter
  Null,     // null or empty text
  Zero,     // a number (or numeric text) equal to 0
  NonZero,  // any other number or numeric text
  NonNull,  // any other value
};

// A decode or nvl folded to one of its arguments, or to NULL.
struct FoldTarget {
  bool folded = false;
  const Expr* expr = nullptr;  // nullptr with folded: NULL
};

class Folding {
 public:
  // No folding.
  Folding() = default;
  // One class per parameter name of the statement.
  explicit Folding(std::vector<ParamClass> classes);

  // What a call of nvl or decode folds to with these parameters.
  FoldTarget target(const Expr& e) const;
  // The expression under the folds of e that keep its type.
  const Expr* through(const Expr* e) const;
  // Whether two expressions give the same value in every row: the same
  // column, literal or parameter, or the same call of such.
  static bool same(const Expr* a, const Expr* b);

 private:
  enum class Known { Unknown, Null, Zero, NonZero, NonNull };
  enum class Match { Unknown, Yes, No };
  Known known(const Expr& e) const;
  static bool nonNull(Known k);
  // Does decode's value x match the search value s?
  Match match(Known kx, const Expr& s) const;

  std::vector<ParamClass> classes_;
};

}  // namespace embedded
