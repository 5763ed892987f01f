#pragma once
// Entries kept for reuse under a 64-bit key (a hash: several entries may
// share one, and the caller tells the right one by comparing), within a
// budget of bytes: the entries used least recently are forgotten first.
// Finding, adding and forgetting take constant time, so a cache of
// thousands of entries costs no more per use than one of ten.
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

namespace report {

template <class V>
class RecentCache {
 public:
  explicit RecentCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

  // The first entry under `key` that `match` accepts, now the most recently
  // used; nullptr when none does.
  template <class Match>
  V* find(std::uint64_t key, Match match) {
    auto [from, to] = index_.equal_range(key);
    for (auto it = from; it != to; ++it) {
      if (!match(static_cast<const V&>(it->second->value))) continue;
      order_.splice(order_.end(), order_, it->second);
      return &it->second->value;
    }
    return nullptr;
  }

  // Keeps the value as the most recently used, forgetting the oldest entries
  // to make room; a value of more than a quarter of the budget is not kept.
  void add(std::uint64_t key, V value, std::size_t bytes) {
    if (bytes > budget_ / 4) return;
    while (bytes_ + bytes > budget_ && !order_.empty()) forgetOldest();
    order_.push_back({key, std::move(value), bytes});
    index_.emplace(key, std::prev(order_.end()));
    bytes_ += bytes;
  }

  std::size_t bytes() const { return bytes_; }
  std::size_t size() const { return order_.size(); }

 private:
  struct Entry {
    std::uint64_t key;
    V value;
    std::size_t bytes;
  };
  using Order = std::list<Entry>;

  void forgetOldest() {
    const auto oldest = order_.begin();
    auto [from, to] = index_.equal_range(oldest->key);
    for (auto it = from; it != to; ++it)
      if (it->second == oldest) {
        index_.erase(it);
        break;
      }
    bytes_ -= oldest->bytes;
    order_.erase(oldest);
  }

  std::size_t budget_;
  std::size_t bytes_ = 0;
  Order order_;  // least recently used first
  std::unordered_multimap<std::uint64_t, typename Order::iterator> index_;
};

}  // namespace report
