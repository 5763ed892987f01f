#pragma once
// The rows of one load of a client data set, and the recent loads that it
// may take again.
//
// A load holds the columns and the arena of their chunks. When the driver
// identifies the result a load was read from as one it keeps and gives again
// unchanged (DriverStatement::resultIdentity), the load is kept among the
// recent ones under that identity, with the columns it was read as: a
// reopening that the driver answers with the same result takes the same
// rows again instead of copying them anew. A report reloading one of a few
// small lists for each group of its rows (a production line's orders, each
// with its boxes) then loads each list once.
//
// What is kept is bounded: a load stays while its result's identity lives
// (the driver lets it go when it stops keeping the result) and within a byte
// budget, the load used least recently going first. A load about to change
// (a local edit, emptying) is forgotten first, so a kept load is never
// changed.
#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data_access/ColumnStore.h"
#include "data_access/DataTypes.h"
#include "data_access/RowArena.h"

namespace data {

struct LoadedRows {
  explicit LoadedRows(const std::vector<FieldType>& types = {});
  LoadedRows(const LoadedRows&) = delete;
  LoadedRows& operator=(const LoadedRows&) = delete;

  RowArena arena;  // full-size chunks of the columns; outlives them
  std::vector<ColumnStore> columns;
  std::size_t count = 0;
  // Set once every row is in; dropped when a row changes (see
  // ClientDataSet::rowsToken).
  std::shared_ptr<const void> token;

  std::size_t bytes() const;
};

class RecentLoads {
 public:
  static constexpr std::size_t kDefaultBudget = 16u << 20;
  explicit RecentLoads(std::size_t budget = kDefaultBudget) : budget_(budget) {}

  // The load kept for the result with these columns, or null.
  std::shared_ptr<LoadedRows> find(const std::shared_ptr<const void>& identity,
                                   const std::vector<ColumnInfo>& columns, const std::vector<FieldType>& types);
  // Keeps a complete load of the result; forgets the loads whose result is
  // gone, and the least recently used beyond the budget.
  void keep(const std::shared_ptr<const void>& identity, std::vector<ColumnInfo> columns,
            std::vector<FieldType> types, std::shared_ptr<LoadedRows> rows);
  // Forgets the load, wherever it is kept.
  void forget(const LoadedRows* rows);

  std::size_t size() const { return lru_.size(); }
  std::size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    const void* key;  // the identity's address, its key in the index
    std::weak_ptr<const void> identity;
    std::vector<ColumnInfo> columns;
    std::vector<FieldType> types;
    std::shared_ptr<LoadedRows> rows;
    std::size_t bytes = 0;
  };
  using Entries = std::list<Entry>;
  void erase(Entries::iterator it);

  std::size_t budget_;
  std::size_t bytes_ = 0;
  Entries lru_;  // most recently used first
  std::unordered_map<const void*, Entries::iterator> index_;  // by the identity's address
};

}  // namespace data
