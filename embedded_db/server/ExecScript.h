#pragma once
// Runs SQL text of one or more statements that return no rows (the schema,
// the server's own tables, session settings) on a connection. A failure
// throws the server error given, with SQLite's message as its detail.
#include "embedded_db/values/ServerErrors.h"

struct sqlite3;

namespace embedded {

void execScript(sqlite3* db, const char* sql, const ServerMessage& failure);

}  // namespace embedded
