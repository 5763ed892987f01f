/*
 * Copies query rows into one byte buffer and keeps finished results in a cache that evicts by last
 * use. A recorder takes add for each cell and endRow after each row, then finish turns its offsets
 * into pointers. The cache pairs a list in order of use with an index of iterators into it, and
 * bytes_ must stay the sum of the listed sizes.
 */
#include "embedded_db/cache/ResultCache.h"

#include <utility>

namespace embedded {
namespace {

constexpr std::size_t kNoBytes = static_cast<std::size_t>(-1);
// An empty text or blob whose pointer SQLite gave as non-null.
const char kEmpty[] = "";

}  // namespace

ResultRecorder::ResultRecorder(std::string key, ResultStamp stamp, int columns)
    : key_(std::move(key)), stamp_(stamp), result_(std::make_shared<CachedResult>()) {
  result_->columns = columns;
}

void ResultRecorder::add(const Cell& cell) {
  if (full_) return;
  CachedResult& r = *result_;
  Cell kept = cell;
  std::size_t offset = kNoBytes;
  if (cell.data) {
    // An offset is kept because a later append may move the buffer: after 10 bytes, a 3-byte text
    // gets offset 10 and the next one 13.
    offset = r.bytes.size();
    r.bytes.append(cell.data, static_cast<std::size_t>(cell.size));
  }
  kept.data = nullptr;
  r.cells.push_back(kept);
  offsets_.push_back(offset);
}

void ResultRecorder::endRow() {
  if (full_) return;
  CachedResult& r = *result_;
  ++r.rows;
  if (r.rows > ResultCache::kMaxRows || r.footprint() > ResultCache::kMaxEntryBytes) {
    // Nothing of it will be kept: let the memory go now.
    full_ = true;
    result_ = std::make_shared<CachedResult>();
    offsets_ = {};
  }
}

std::shared_ptr<const CachedResult> ResultRecorder::finish() {
  if (full_) return nullptr;
  CachedResult& r = *result_;
  // Shrinking may reallocate, so it must come before the cells get their pointers.
  r.cells.shrink_to_fit();
  r.bytes.shrink_to_fit();
  // The buffer no longer grows: the cells may now point into it.
  for (std::size_t i = 0; i < r.cells.size(); ++i) {
    if (offsets_[i] == kNoBytes) continue;
    r.cells[i].data = r.cells[i].size > 0 ? r.bytes.data() + offsets_[i] : kEmpty;
  }
  offsets_ = {};
  return std::exchange(result_, nullptr);
}

std::shared_ptr<const CachedResult> ResultCache::find(const std::string& key, const ResultStamp& stamp) {
  auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  auto it = found->second;
  if (!(it->stamp == stamp)) {
    erase(it);
    return nullptr;
  }
  // splice keeps iterators valid, so index_ needs no update.
  lru_.splice(lru_.begin(), lru_, it);
  return it->result;
}

void ResultCache::store(const std::string& key, const ResultStamp& stamp, std::shared_ptr<const CachedResult> result) {
  if (!result) return;
  if (auto found = index_.find(key); found != index_.end()) erase(found->second);
  const std::size_t size = result->footprint() + key.size() + sizeof(Entry);
  // Refusing here keeps an oversized result from evicting the others; an older entry of the key is
  // already gone.
  if (result->footprint() > kMaxEntryBytes || size > budget_) return;
  while (bytes_ + size > budget_ && !lru_.empty()) erase(std::prev(lru_.end()));
  lru_.push_front({key, stamp, std::move(result), size});
  index_.emplace(key, lru_.begin());
  bytes_ += size;
}

void ResultCache::clear() {
  index_.clear();
  lru_.clear();
  bytes_ = 0;
}

void ResultCache::erase(std::list<Entry>::iterator it) {
  bytes_ -= it->size;
  // The key lives in the list node, so the index entry goes first.
  index_.erase(it->key);
  lru_.erase(it);
}

}  // namespace embedded
