#pragma once
// The translator: a statement of the module's Oracle dialect into SQLite's
// SQL, in passes that run in the order Translator.cpp lists. A statement is
// translated once, when it is prepared; its SQLite text is written for each
// pattern of its parameters' values (null, zero, other), since folding
// (Folding.h) simplifies what a null or zero parameter switches off.
//
// Throws platform::DatabaseError in the server's words (ServerErrors.h) for
// a statement the server would refuse.
#include <QString>
#include <vector>

#include "embedded_db/sql/Ast.h"
#include "embedded_db/sql/Catalog.h"
#include "embedded_db/sql/Folding.h"
#include "embedded_db/sql/Resolve.h"

namespace embedded {

StatementAst translate(const QString& sql, const Catalog& catalog, const ResolveOptions& options);

// The SQLite text of a translated statement for one class per parameter
// name; no classes: unfolded, for any values.
QString sqliteText(const StatementAst& statement, const std::vector<ParamClass>& classes = {});
// The same for one branch of the statement's top compound (SqlWriter.h).
QString sqliteBranchText(const StatementAst& statement, const std::vector<ParamClass>& classes, size_t branch);

}  // namespace embedded
