#pragma once
// The branches of an ordered UNION ALL query run side by side (internal to
// embedded_db). SQLite runs a compound's branches one after the other, each
// sorted whole before the merge gives the first row; here each branch is a
// query of its own on a helper connection to the same file (one that only
// reads), the branches' first steps (their joins and sorts) run on threads
// of their own, and the rows are merged as SQLite's merge takes them: by
// the ORDER BY keys, then by the hidden arrival key (ArrivalOrder.h), which
// puts the earlier branch first among equal keys and keeps each branch's
// arrival order. The rows and their order are those of the compound run alone.
//
// One picture of the data: the helpers' read transactions start while the
// main connection holds the write lock for a moment, so no commit can fall
// between them. start() declines (and the caller runs the compound itself)
// without the write-ahead log, when the lock is not had within a short
// wait, and when a helper is still reading for another run.
//
// Errors come as SQLite gives them: a branch's failure is that of the
// earliest failing branch, as the compound's first step would meet it.
#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace embedded {

struct Session;

// An ORDER BY key of the compound: its 1-based result column, and how it sorts.
struct MergeKey {
  int column;
  bool descending;
  bool nullsFirst;
};

class BranchRun {
 public:
  // The branches' statements, branch i prepared on the session's helper
  // connection i (opened as needed) from branchSql(i), into out; the caller
  // keeps them for later runs and finalizes them. False when a helper or a
  // statement cannot be had (out then holds what was prepared).
  static bool prepare(Session& main, size_t count, const std::function<QByteArray(size_t)>& branchSql,
                      std::vector<sqlite3_stmt*>& out);
  // The run's picture of the data and first steps, over statements from
  // prepare. bind binds the statement's values to a branch's statement.
  // Returns null when the branches cannot run side by side (nothing is left
  // open then).
  static std::unique_ptr<BranchRun> start(Session& main, const std::vector<sqlite3_stmt*>& branches,
                                          const std::function<void(sqlite3_stmt*)>& bind,
                                          std::vector<MergeKey> keys, int sortWorkers);
  ~BranchRun();
  BranchRun(const BranchRun&) = delete;
  BranchRun& operator=(const BranchRun&) = delete;

  // The next row in the merge's order: true with row() holding it; false at
  // the end or on a failure, with failedCode() then set.
  bool next();
  sqlite3_stmt* row() const { return current_ < 0 ? nullptr : branches_[static_cast<size_t>(current_)].st; }
  // The failure met: SQLite's result code (0 when none) and the connection
  // it came from.
  int failedCode() const { return failedCode_; }
  sqlite3* failedConnection() const { return failedDb_; }

 private:
  struct Branch {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    bool hasRow = false;
  };
  BranchRun() = default;
  bool fail(const Branch& b, int rc);
  bool before(const Branch& a, const Branch& b) const;

  std::vector<Branch> branches_;
  std::vector<MergeKey> keys_;
  int arrivalColumn_ = 0;  // 0-based
  int current_ = -1;       // the branch of the current row
  int failedCode_ = 0;
  sqlite3* failedDb_ = nullptr;
};

}  // namespace embedded
