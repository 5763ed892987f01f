#pragma once
// Parses one statement of the Oracle dialect: a query (with UNION ALL and the
// other set operators, inline views, scalar subqueries), INSERT, UPDATE,
// DELETE, an anonymous block of procedure calls, SET ROLE, COMMIT, ROLLBACK.
// Throws platform::DatabaseError with the position of a syntax error; the text of a
// SET ROLE statement (which holds a password) never appears in a message.
#include <QString>

#include "embedded_db/sql/Ast.h"

namespace embedded {

StatementAst parseStatement(const QString& sql);

}  // namespace embedded
