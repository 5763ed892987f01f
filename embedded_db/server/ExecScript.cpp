/*
 * Copies SQLite's message into a QString before freeing it, so the thrown error owns its detail
 * and nothing leaks on failure.
 */
#include "embedded_db/server/ExecScript.h"

#include <sqlite3.h>

#include <QString>

namespace embedded {

void execScript(sqlite3* db, const char* sql, const ServerMessage& failure) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    throw serverError(failure, text);
  }
}

}  // namespace embedded
