#pragma once
// The state of one connection to an embedded database, shared by the
// Database and the statements prepared on it (internal to embedded_db).
#include <QString>
#include <set>

#include "embedded_db/Catalog.h"
#include "embedded_db/SqlFunctions.h"

struct sqlite3;

namespace embedded {

class Statement;

struct Session {
  sqlite3* db = nullptr;
  QString path;
  SessionState state;
  Catalog catalog;
  bool roleEnabled = false;
  bool readOnly = false;
  // While set, the authorizer lets the database's own statements through.
  int internalDepth = 0;
  std::set<Statement*> statements;

  void close();
  // Runs SQLite SQL of the database's own (server tables).
  void execInternal(const char* sql);
};

// Lets the database's own statements pass the authorizer while in scope.
class InternalAccess {
 public:
  explicit InternalAccess(Session& s) : s_(s) { ++s_.internalDepth; }
  ~InternalAccess() { --s_.internalDepth; }
  InternalAccess(const InternalAccess&) = delete;
  InternalAccess& operator=(const InternalAccess&) = delete;

 private:
  Session& s_;
};

}  // namespace embedded
