#pragma once
// A statement of the Oracle dialect prepared on an embedded database.
//
// Parameters are named (":name", case-insensitive, each name bound once for
// all its uses). The statement is translated once when prepared; at each
// execution the filters that null or zero parameters switch off are folded
// into plain conditions (see Folding.h), one SQLite statement being kept
// per pattern of null/zero parameters.
//
// A query's result columns carry Oracle names and types; cells of the current
// row point into SQLite's own buffers (or into a cached result) and stay valid
// until the next row.
//
// Cached results (ResultCache.h): a query read to its last row by next() is
// kept, when small, by its connection. Executing a query finds the kept
// result of the same run and serves it instead of stepping SQLite when all
// of these hold, which make the answer SQLite would give equal to the kept
// one:
// - the same SQLite text with the same bound values (SQLite type and exact
//   bytes) and the same column types, so SQLite is given the same run and
//   its values become the same cells;
// - the statement calls only functions whose result does not read the
//   clock. SQLite lists every function of the form it prepares (subqueries
//   included) to the authorizer; a form calling a function that the table of
//   functions (FunctionTable.h) marks as reading the clock, or any function
//   not in it, is never cached. A function that reads session state is
//   cached: that state changes only by statements other than queries;
// - nothing that could change the answer happened since the result was
//   made: no commit by another connection (the data version of the main
//   database, read before the query starts; the dialect can neither attach
//   another database nor make temporary tables, as the authorizer refuses
//   both), no change by this connection (its total change count) and no
//   statement other than a query run on it (an epoch that every such
//   statement bumps: writes, blocks that set the company or the national
//   language settings, SET ROLE);
// - caching is on (Database::setResultCaching) and the connection's native
//   handle was never handed out.
// The rows of a served run come in the order of the run that was kept, the
// order SQLite gives for the same statement, plan and data.
//
// Sorting on worker threads: a query whose ties keep their arrival order
// through a hidden key (ArrivalOrder.h) lets SQLite's sorter use the
// connection's sort workers (Database::setSortWorkers) for its first step,
// where the sorting is done; its rows are the same as on one thread. Every
// other query sorts on the stepping thread alone, since a threaded sort
// may give its ties in another order from run to run.
//
// Branches side by side: such a query that is a UNION ALL of branches,
// ordered by result columns and calling no SYSDATE (sameOnEveryConnection
// in FunctionTable.h), run on a file in the write-ahead log mode while no
// other statement of the connection is reading, runs its branches at once
// on helper connections and merges their rows (BranchRun.h): the same rows
// in the same order, and the same error.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "embedded_db/sql/Ast.h"
#include "embedded_db/values/Cell.h"
#include "embedded_db/values/OraType.h"
#include "embedded_db/sql/Folding.h"
#include "platform/Value.h"

struct sqlite3_stmt;

namespace embedded {

struct Session;
struct CachedResult;
class ResultRecorder;
class BranchRun;

struct ResultColumn {
  QString name;  // upper case unless the statement quoted it
  OraType type;
};

class Statement {
 public:
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  StatementKind kind() const { return ast_.kind; }
  bool isQuery() const { return ast_.kind == StatementKind::Select; }

  // Parameter names in order of first appearance, as written.
  const QStringList& parameterNames() const { return ast_.parameterNames; }
  // Binds a value to every use of the name; an empty text binds null, a
  // date-time binds a DATE. Throws platform::DatabaseError for an unknown name.
  void bind(const QString& name, const platform::Value& value);
  // Leaves every parameter unbound.
  void clearBindings();
  // Ends the current execution: the cursor closes (its read of the database
  // ends) and the statement may be executed again.
  void reset();

  // Runs the statement. A query is then before its first row; any other
  // statement has run to completion (changes committed). A parameter never
  // bound fails it with ORA-01008.
  void execute();

  const std::vector<ResultColumn>& columns() const { return columns_; }
  bool next();
  // Throws Error naming the column when a date column holds a text that is
  // no valid date.
  Cell cell(int column) const;
  // The cell as a value (a copy); dates as date-times.
  platform::Value value(int column) const;

  std::int64_t rowsAffected() const { return rowsAffected_; }
  // Whether the last execution is answered from a cached result.
  bool servedFromCache() const { return fromCache_; }
  // Whether the last execution ran the branches of its compound side by
  // side (BranchRun.h).
  bool ranBranches() const { return ranBranches_; }
  // The kept result that the last execution gives whole: the one it is
  // served from (known at execute), or the one its rows were kept as once
  // read to the last (known after next() returned false); null otherwise.
  // Executions giving the same object give the same rows and cells, in the
  // same order; a caller that made something of the rows may take it again.
  std::shared_ptr<const CachedResult> keptResult() const { return kept_; }

  // Folding of switched-off filters (on by default); tests compare both.
  void setFolding(bool on) { folding_ = on; }
  // The SQLite text of the last execution (or of the unfolded form).
  QString sqliteSql() const;
  // The SQLite statement of the last execution, for bare stepping. The
  // statement is never served from or kept in the cache afterwards; a run
  // being served, or running its branches side by side, turns into
  // SQLite's own, stepped past the rows already read.
  sqlite3_stmt* nativeStatement();

 private:
  friend class Database;
  friend struct Session;
  Statement(std::shared_ptr<Session> session, StatementAst ast);
  void requireOpen() const;
  struct Form {
    sqlite3_stmt* st = nullptr;
    bool cacheable = false;  // calls only functions of their arguments
    bool branchable = false;  // its branches may run side by side (BranchRun.h)
  };
  const Form& formFor(const QString& sql);
  void bindValues(sqlite3_stmt* st, std::string* key);
  void keepRow();
  void runBlock();
  void runSetRole();
  void finalizeAll();
  [[noreturn]] void raise(int rc) const;
  std::unique_ptr<BranchRun> startBranches();
  bool nextBranchRow();
  void keepFinishedRun();
  sqlite3_stmt* rowStatement() const;

  std::shared_ptr<Session> session_;
  StatementAst ast_;
  std::vector<ResultColumn> columns_;
  std::vector<platform::Value> values_;
  std::vector<bool> bound_;
  std::map<QString, Form> forms_;  // by SQLite text
  sqlite3_stmt* current_ = nullptr;
  // The cached result being served, and its current row.
  std::shared_ptr<const CachedResult> served_;
  std::size_t servedRow_ = 0;
  std::shared_ptr<const CachedResult> kept_;  // see keptResult()
  // The result of the current run being kept as it is read.
  std::unique_ptr<ResultRecorder> recorder_;
  bool native_ = false;
  bool fromCache_ = false;
  QString unfoldedSql_;
  std::vector<ParamClass> foldedClasses_;  // of the last folded form
  QString foldedSql_;
  bool folding_ = true;
  bool hasRow_ = false;
  bool done_ = true;
  bool stepped_ = false;  // the current run has taken its first step
  bool ranBranches_ = false;
  bool formBranchable_ = false;  // of the current form
  std::unique_ptr<BranchRun> branches_;  // the current run's, when its branches run side by side
  std::size_t branchRowsRead_ = 0;       // rows the branches have given
  // The statements of each form's branches on the helper connections, by
  // the form's SQLite text.
  std::map<QString, std::vector<sqlite3_stmt*>> branchForms_;
  std::int64_t rowsAffected_ = 0;
};

}  // namespace embedded
