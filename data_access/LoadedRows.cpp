/*
 * Remembers recent loads in a list ordered by use, with an index from the identity's address to
 * the list entry and a running byte total. A lookup that succeeds moves its entry to the front,
 * and storing drops entries from the back. Removal goes through one helper that updates the total,
 * the index and the list together, so the three stay in step.
 */
#include "data_access/LoadedRows.h"

namespace data {

namespace {

// The same object, alive: an address alone could be a new object's.
bool sameLiving(const std::weak_ptr<const void>& kept, const std::shared_ptr<const void>& identity) {
  return !kept.expired() && !kept.owner_before(identity) && !identity.owner_before(kept);
}

}  // namespace

LoadedRows::LoadedRows(const std::vector<FieldType>& types) {
  columns.reserve(types.size());
  for (FieldType type : types) columns.emplace_back(type, &arena);
}

std::size_t LoadedRows::bytes() const {
  std::size_t total = sizeof(LoadedRows) + arena.bytes();
  for (const ColumnStore& c : columns) total += sizeof(ColumnStore) + c.bytes();
  return total;
}

std::shared_ptr<LoadedRows> RecentLoads::find(const std::shared_ptr<const void>& identity,
                                              const std::vector<ColumnInfo>& columns,
                                              const std::vector<FieldType>& types) {
  if (!identity) return nullptr;
  auto found = index_.find(identity.get());
  if (found == index_.end()) return nullptr;
  const Entries::iterator it = found->second;
  if (!sameLiving(it->identity, identity)) {
    erase(it);
    return nullptr;
  }
  // A load read with other columns stays kept here; a later keep() under the same identity
  // replaces it.
  if (it->columns != columns || it->types != types) return nullptr;
  // Splicing moves the node without invalidating iterators, so the index needs no update.
  lru_.splice(lru_.begin(), lru_, it);
  return it->rows;
}

void RecentLoads::keep(const std::shared_ptr<const void>& identity, std::vector<ColumnInfo> columns,
                       std::vector<FieldType> types, std::shared_ptr<LoadedRows> rows) {
  if (!identity || !rows) return;
  for (auto it = lru_.begin(); it != lru_.end();) {
    auto next = std::next(it);
    if (it->identity.expired()) erase(it);
    it = next;
  }
  if (auto found = index_.find(identity.get()); found != index_.end()) erase(found->second);
  // Measured once and stored in the entry, so that erase() subtracts exactly what was added here.
  const std::size_t bytes = rows->bytes();
  // Without this test a load above the whole budget would first push out all the others.
  if (bytes > budget_) return;
  while (bytes_ + bytes > budget_ && !lru_.empty()) erase(std::prev(lru_.end()));
  lru_.push_front({identity.get(), identity, std::move(columns), std::move(types), std::move(rows), bytes});
  index_.emplace(identity.get(), lru_.begin());
  bytes_ += bytes;
}

void RecentLoads::forget(const LoadedRows* rows) {
  for (auto it = lru_.begin(); it != lru_.end(); ++it)
    if (it->rows.get() == rows) {
      erase(it);
      return;
    }
}

void RecentLoads::erase(Entries::iterator it) {
  bytes_ -= it->bytes;
  index_.erase(it->key);
  // The node goes last, since its size and key are read above.
  lru_.erase(it);
}

}  // namespace data
