#pragma once
// The results of queries that one connection read to their last row, kept so
// that the same query run again can be answered without stepping SQLite.
//
// This class only stores, finds, drops and bounds memory; when a result may
// be stored and served is the statement's side (Statement.h):
// - the key is everything SQLite receives for the run: the text of the
//   SQLite statement, the SQLite type and exact bytes of every bound value,
//   and the column types that turn SQLite's values into cells;
// - an entry carries the ResultStamp taken before its query started: the
//   connection's data version (commits by other connections), its total
//   change count and its own change counter (writes, blocks, role and other
//   session state). An entry is found only under an equal stamp, so nothing
//   that could change the answer has happened since it was made; an entry
//   found under another stamp can never be fresh again and is dropped;
// - a result over kMaxRows rows or kMaxEntryBytes bytes is not kept, and the
//   cache as a whole holds at most its byte budget, the entry used least
//   recently going first.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "embedded_db/values/Cell.h"

namespace embedded {

// What must be unchanged for a kept result to be served.
struct ResultStamp {
  std::int64_t dataVersion = 0;
  std::int64_t totalChanges = 0;
  std::uint64_t epoch = 0;
  bool operator==(const ResultStamp&) const = default;
};

// A materialised result: the cells of every row, row after row, with the
// bytes of texts and blobs in one buffer that never moves.
struct CachedResult {
  int columns = 0;
  std::size_t rows = 0;
  std::vector<Cell> cells;
  std::string bytes;
  std::size_t footprint() const { return cells.size() * sizeof(Cell) + bytes.size(); }
  const Cell& at(std::size_t row, int column) const { return cells[row * static_cast<std::size_t>(columns) + column]; }
};

// Builds a CachedResult row by row; gives up (full() turns true) past the
// limits of one entry.
class ResultRecorder {
 public:
  ResultRecorder(std::string key, ResultStamp stamp, int columns);
  // Copies a cell of the current row (its bytes included); endRow closes
  // the row.
  void add(const Cell& cell);
  void endRow();
  bool full() const { return full_; }
  const std::string& key() const { return key_; }
  const ResultStamp& stamp() const { return stamp_; }
  // The finished result (null when full); the recorder is spent.
  std::shared_ptr<const CachedResult> finish();

 private:
  std::string key_;
  ResultStamp stamp_;
  std::shared_ptr<CachedResult> result_;
  std::vector<std::size_t> offsets_;  // of each cell's bytes, or npos
  bool full_ = false;
};

class ResultCache {
 public:
  static constexpr std::size_t kMaxRows = 10000;
  static constexpr std::size_t kMaxEntryBytes = 4u << 20;
  static constexpr std::size_t kDefaultBudget = 16u << 20;

  explicit ResultCache(std::size_t budget = kDefaultBudget) : budget_(budget) {}

  // The entry of key made under stamp, or null (a stale entry is dropped).
  std::shared_ptr<const CachedResult> find(const std::string& key, const ResultStamp& stamp);
  // Keeps a result, replacing an entry of the same key; a result larger than
  // kMaxEntryBytes or the budget is not kept.
  void store(const std::string& key, const ResultStamp& stamp, std::shared_ptr<const CachedResult> result);
  void clear();

  std::size_t entries() const { return index_.size(); }
  std::size_t bytes() const { return bytes_; }
  std::size_t budget() const { return budget_; }

 private:
  struct Entry {
    std::string key;
    ResultStamp stamp;
    std::shared_ptr<const CachedResult> result;
    std::size_t size;
  };
  void erase(std::list<Entry>::iterator it);

  std::size_t budget_;
  std::size_t bytes_ = 0;
  std::list<Entry> lru_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace embedded
