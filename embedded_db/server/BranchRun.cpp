#include "embedded_db/server/BranchRun.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

#include "embedded_db/server/Session.h"

namespace embedded {
namespace {

// How long the main connection waits for the write lock that fixes the
// helpers' picture of the data; a writer holding it longer costs the run its
// threads, not its rows.
constexpr int kLockWaitMs = 100;
constexpr int kBusyWaitMs = 5000;

bool run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// SQLite's order of two values under the BINARY collation: numbers (integer
// and real alike, by value) before texts before blobs; texts and blobs by
// their bytes, then length. Nulls are the caller's.
int compareValues(sqlite3_value* a, sqlite3_value* b) {
  const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
  const auto rank = [](int t) { return t == SQLITE_INTEGER || t == SQLITE_FLOAT ? 1 : t == SQLITE_TEXT ? 2 : 3; };
  if (rank(ta) != rank(tb)) return rank(ta) < rank(tb) ? -1 : 1;
  if (rank(ta) == 1) {
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
      const sqlite3_int64 x = sqlite3_value_int64(a), y = sqlite3_value_int64(b);
      return x < y ? -1 : x > y ? 1 : 0;
    }
    // A long double holds every 64-bit integer and every double exactly.
    const auto exact = [](sqlite3_value* v, int t) -> long double {
      return t == SQLITE_INTEGER ? static_cast<long double>(sqlite3_value_int64(v)) : sqlite3_value_double(v);
    };
    const long double x = exact(a, ta), y = exact(b, tb);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  const void* pa = ta == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(a)) : sqlite3_value_blob(a);
  const void* pb = tb == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(b)) : sqlite3_value_blob(b);
  const int na = sqlite3_value_bytes(a), nb = sqlite3_value_bytes(b);
  const int c = std::memcmp(pa, pb, static_cast<size_t>(std::min(na, nb)));
  if (c != 0) return c < 0 ? -1 : 1;
  return na < nb ? -1 : na > nb ? 1 : 0;
}

// A branch's first step: its join and sort, on the sort workers.
int firstStep(sqlite3* db, sqlite3_stmt* st, int sortWorkers) {
  sqlite3_limit(db, SQLITE_LIMIT_WORKER_THREADS, sortWorkers);
  const int rc = sqlite3_step(st);
  sqlite3_limit(db, SQLITE_LIMIT_WORKER_THREADS, 0);
  return rc;
}

}  // namespace

bool BranchRun::prepare(Session& main, size_t count, const std::function<QByteArray(size_t)>& branchSql,
                        std::vector<sqlite3_stmt*>& out) {
  while (main.helpers.size() < count) {
    std::unique_ptr<Session> helper = main.openHelper();
    if (!helper) return false;
    main.helpers.push_back(std::move(helper));
  }
  for (size_t i = out.size(); i < count; ++i) {
    const QByteArray sql = branchSql(i);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(main.helpers[i]->db, sql.constData(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &st, nullptr) != SQLITE_OK) {
      sqlite3_finalize(st);
      return false;
    }
    out.push_back(st);
  }
  return true;
}

std::unique_ptr<BranchRun> BranchRun::start(Session& main, const std::vector<sqlite3_stmt*>& branches,
                                            const std::function<void(sqlite3_stmt*)>& bind,
                                            std::vector<MergeKey> keys, int sortWorkers) {
  if (!main.writeAheadLog || main.readOnly || branches.size() < 2 || main.helpers.size() < branches.size() ||
      !sqlite3_get_autocommit(main.db))
    return nullptr;
  // A helper still reading for another run of the connection is not to be
  // had.
  for (size_t i = 0; i < branches.size(); ++i)
    if (!sqlite3_get_autocommit(main.helpers[i]->db)) return nullptr;
  std::unique_ptr<BranchRun> r(new BranchRun);
  r->keys_ = std::move(keys);
  // While the main connection holds the write lock no commit can land, so
  // every helper's read transaction starts on the same data.
  sqlite3_busy_timeout(main.db, kLockWaitMs);
  const bool locked = run(main.db, "BEGIN IMMEDIATE");
  sqlite3_busy_timeout(main.db, kBusyWaitMs);
  if (!locked) return nullptr;
  bool reading = true;
  for (size_t i = 0; i < branches.size() && reading; ++i) {
    Session& h = *main.helpers[i];
    h.state = main.state;
    InternalAccess internal(h);
    reading = run(h.db, "BEGIN");
    if (!reading) break;
    r->branches_.push_back({h.db, nullptr, false});  // its transaction ends with the run
    reading = run(h.db, "SELECT count(*) FROM sqlite_schema");
  }
  run(main.db, "ROLLBACK");
  if (!reading) return nullptr;
  for (size_t i = 0; i < branches.size(); ++i) {
    r->branches_[i].st = branches[i];
    bind(branches[i]);
  }
  r->arrivalColumn_ = sqlite3_column_count(branches[0]) - 1;
  // Every branch's first step at once; the first on this thread.
  std::vector<int> rc(r->branches_.size(), SQLITE_OK);
  const auto step = [&r, &rc, sortWorkers](size_t i) {
    rc[i] = firstStep(r->branches_[i].db, r->branches_[i].st, sortWorkers);
  };
  std::vector<std::thread> threads;
  for (size_t i = 1; i < r->branches_.size(); ++i) {
    try {
      threads.emplace_back(step, i);
    } catch (const std::system_error&) {
      step(i);  // no thread to be had: the branch runs here
    }
  }
  step(0);
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < r->branches_.size(); ++i) {
    Branch& b = r->branches_[i];
    b.hasRow = rc[i] == SQLITE_ROW;
    if (rc[i] != SQLITE_ROW && rc[i] != SQLITE_DONE && !r->failedCode_) r->fail(b, rc[i]);
  }
  return r;
}

BranchRun::~BranchRun() {
  for (Branch& b : branches_) {
    if (b.st) {
      sqlite3_reset(b.st);
      sqlite3_clear_bindings(b.st);
    }
    run(b.db, "COMMIT");  // ends the read transaction
  }
}

bool BranchRun::fail(const Branch& b, int rc) {
  failedCode_ = rc;
  failedDb_ = b.db;
  current_ = -1;
  return false;
}

bool BranchRun::before(const Branch& a, const Branch& b) const {
  for (const MergeKey& k : keys_) {
    sqlite3_value* x = sqlite3_column_value(a.st, k.column - 1);
    sqlite3_value* y = sqlite3_column_value(b.st, k.column - 1);
    const bool xNull = sqlite3_value_type(x) == SQLITE_NULL, yNull = sqlite3_value_type(y) == SQLITE_NULL;
    if (xNull || yNull) {
      if (xNull && yNull) continue;
      return xNull == k.nullsFirst;
    }
    const int c = compareValues(x, y);
    if (c != 0) return k.descending ? c > 0 : c < 0;
  }
  return sqlite3_column_int64(a.st, arrivalColumn_) < sqlite3_column_int64(b.st, arrivalColumn_);
}

bool BranchRun::next() {
  if (failedCode_) return false;
  if (current_ >= 0) {
    Branch& b = branches_[static_cast<size_t>(current_)];
    const int rc = sqlite3_step(b.st);
    b.hasRow = rc == SQLITE_ROW;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(b, rc);
  }
  current_ = -1;
  for (size_t i = 0; i < branches_.size(); ++i) {
    if (!branches_[i].hasRow) continue;
    if (current_ < 0 || before(branches_[i], branches_[static_cast<size_t>(current_)])) current_ = static_cast<int>(i);
  }
  return current_ >= 0;
}

}  // namespace embedded
