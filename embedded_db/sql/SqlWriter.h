#pragma once
// Writes an analysed statement as SQLite SQL. Oracle semantics that SQLite
// lacks are written out: '' as NULL, decode with null matching null, implicit
// conversions between numbers, texts and dates (through the ora_ functions of
// FunctionTable.h), nulls last in ascending order, ROWNUM limits, and scalar
// subqueries that fail when they return more than one row.
//
// Folding: given the class of each bound parameter (null, zero, other), the
// writer simplifies the filters that a null or zero parameter switches off,
// so that the SQLite planner sees plain, indexable conditions:
//   decode(nvl(:p,0), 0, col, :p)      ->  col          (p null or 0)
//                                      ->  :p           (p another number)
//   col = col   (in a WHERE/ON conjunct) ->  col IS NOT NULL
//   x BETWEEN nvl(:a, x) AND nvl(:b, x)  ->  x IS NOT NULL, x >= :a, ...
// A folded statement returns exactly the rows of the unfolded one.
#include <QString>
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

struct WriteOptions {
  // One entry per parameter name of the statement; empty: no folding.
  std::vector<ParamClass> classes;
};

// Parameters are written as ?1, ?2, ... in the order of the statement's
// parameter names. Throws platform::DatabaseError (e.g. an invalid DATE literal).
QString writeSql(const StatementAst& statement, const WriteOptions& options);

}  // namespace embedded
