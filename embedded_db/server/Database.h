#pragma once
// The embedded suite database: one SQLite file (or memory) that speaks the
// Oracle dialect of the module's statements and plays the server's part:
// accounts with passwords, the role KALMO_USER, the session's national
// language parameters and company, and the companies each account may see.
//
// Opening logs on: a wrong user or password refuses the connection. The
// suite's tables stay out of reach until "SET ROLE KALMO_USER IDENTIFIED BY
// <password>" succeeds, as the role grants the privileges on the server.
// Statements are prepared with Database::prepare (see Statement.h); data
// changes commit when the statement succeeds.
//
// Files: opening never creates a missing file; a read-only file serves
// queries and refuses changes with a clear error; a file that is not a suite
// database is refused by name.
//
// Concurrent use: any number of processes may read the file while one of
// them writes. Opening a file that may be written, in a folder that may be
// written, puts it in SQLite's write-ahead log mode (kept by the file, with
// the files "-wal" and "-shm" beside it while it is open), in which readers
// never wait for a writer's commit nor a writer for the readers. Writers
// take turns: one waits up to five seconds for another's transaction, then
// fails with ORA-00054. A file that stays in the rollback journal (a folder
// that may not be written) lets readers and a writer take turns the same
// way, each commit locking the readers out while it lasts.
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>

#include "embedded_db/values/ServerErrors.h"
#include "embedded_db/server/ServerSetup.h"

struct sqlite3;

namespace embedded {

class Statement;
struct Session;

class Database {
 public:
  // Opens an existing database file and logs on. A file the process may not
  // write, or readOnly, opens for queries only.
  static std::unique_ptr<Database> open(const QString& path, const QString& user, const QString& password,
                                        bool readOnly = false);
  // Creates a new suite database with the schema and the server setup at
  // path (which must not exist) or in memory (":memory:"), and logs on as
  // its account.
  static std::unique_ptr<Database> create(const QString& path, const ServerSetup& setup);

  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Prepares a statement of the dialect. Throws platform::DatabaseError.
  std::unique_ptr<Statement> prepare(const QString& sql);
  // Prepares and runs a statement without parameters.
  void execute(const QString& sql);

  // Closes the connection; statements prepared on it then fail with
  // "not connected". Idempotent.
  void close();
  bool isOpen() const;

  QString path() const;
  QString user() const;             // the connected account, upper case
  bool roleEnabled() const;
  std::optional<double> company() const;  // the session company, once set
  bool nlsParametersSet() const;
  bool readOnly() const;

  // Answering repeated queries from the results of their last run (see
  // Statement::execute): on by default; turning it off drops every kept
  // result. Tests and benchmarks compare both.
  void setResultCaching(bool on);
  bool resultCaching() const;
  std::size_t cachedResults() const;  // entries kept
  std::size_t cachedBytes() const;    // their memory, at most 16 MB

  // Worker threads that may sort the rows of a query whose ties keep their
  // arrival order through a key (ArrivalOrder.h), besides the thread that
  // steps it, and with which its branches may run side by side (Statement.h):
  // by default one fewer than the machine's cores, at most three; 0 runs
  // such a query on the stepping thread alone. The rows are the same either
  // way.
  void setSortWorkers(int workers);
  int sortWorkers() const;

  // The SQLite connection, for tools that step translated statements
  // directly (benchmarks). The dialect's functions are registered on it.
  // Asking for it ends result caching on the connection for good, since
  // what is done through it cannot be followed.
  sqlite3* nativeHandle() const;

 private:
  explicit Database(std::shared_ptr<Session> session);
  std::shared_ptr<Session> session_;
};

}  // namespace embedded
