#pragma once
// The translator's last pass: writes a translated statement as SQLite SQL.
// Oracle semantics that SQLite lacks are written out: '' as NULL, decode
// with null matching null, implicit conversions between numbers, texts and
// dates (through the ora_ functions, embedded_db/functions/FunctionTable.h),
// nulls last in ascending order, ROWNUM limits and filters (Rownum.h), and
// scalar subqueries that fail when they return more than one row. FROM
// items come in the join-order pass's order (JoinOrder.h), and the filters
// that the execution's parameters switch off as folding decided
// (Folding.h).
#include <QString>
#include <cstddef>

#include "embedded_db/sql/Ast.h"
#include "embedded_db/sql/Folding.h"

namespace embedded {

// Parameters are written as ?1, ?2, ... in the order of the statement's
// parameter names. Throws platform::DatabaseError (e.g. an invalid DATE
// literal).
QString writeSql(const StatementAst& statement, const Folding& folding);

// One branch of the statement's top compound as a query of its own, with
// the compound's ORDER BY and arrival key (ArrivalOrder.h): the rows that
// the compound's merge takes from that branch, in the order it takes them.
QString writeBranchSql(const StatementAst& statement, const Folding& folding, size_t branch);

}  // namespace embedded
