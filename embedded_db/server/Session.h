#pragma once
// The state of one connection to an embedded database, shared by the
// Database and the statements prepared on it (internal to embedded_db).
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "embedded_db/sql/Catalog.h"
#include "embedded_db/cache/ResultCache.h"
#include "embedded_db/functions/SqlFunctions.h"

struct sqlite3;
struct sqlite3_stmt;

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
  // Sort threads for queries ordered with an arrival key (Database.h).
  int sortWorkers = 0;
  // The file is in the write-ahead log mode (Database.h).
  bool writeAheadLog = false;
  // Connections to the same file on which the branches of an ordered
  // compound run side by side (BranchRun.h), opened when first needed and
  // closed with this one; their state is this one's, copied for each run.
  std::vector<std::unique_ptr<Session>> helpers;
  std::set<Statement*> statements;

  // Results of queries read to their end (ResultCache.h), served while on
  // and until the native connection has been handed out.
  ResultCache results;
  bool resultCaching = true;
  bool nativeHandleGiven = false;
  // Counts every change this connection makes to the data or to the state
  // that statements read (role, company, national language settings):
  // bumped before any statement that is not a plain query runs.
  std::uint64_t epoch = 0;
  // While set, the authorizer lists here the functions of the statement
  // being prepared.
  std::vector<std::string>* functionsSeen = nullptr;

  void close();
  // A new helper connection (see helpers), or null when it cannot be opened.
  std::unique_ptr<Session> openHelper() const;
  // Runs SQLite SQL of the database's own (server tables).
  void execInternal(const char* sql);
  void changed() { ++epoch; }
  bool cachingResults() const { return resultCaching && !nativeHandleGiven; }
  // What a cached result must have been made under to be served now: the
  // data version (read now, so before the query that follows starts), the
  // total change count and the epoch; none when the version cannot be read.
  std::optional<ResultStamp> stamp();

 private:
  sqlite3_stmt* dataVersion_ = nullptr;  // PRAGMA data_version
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
