/*
 * Stores the texts of a column once each, as far as that pays, and hands out small ids for them.
 * The bytes are copied into growing blocks, an entry per id points at them, and an open-addressed
 * hash table leads from a text back to its id. When too few texts repeat, the table is dropped and
 * new texts are appended without a search; ids given earlier stay valid. Decoded strings are held
 * per id while the table is in use, and in one scratch string afterwards.
 */
#include "data_access/TextDictionary.h"

#include <algorithm>
#include <cstring>

namespace data {

namespace {

// Blocks double from kFirstBlockSize to kBlockSize, so that the few texts of a
// small data set (reopened for every group of a report) take a small block.
constexpr std::size_t kFirstBlockSize = 1024;
constexpr std::size_t kBlockSize = 64 * 1024;
// After this many look-ups, a column whose texts are more than half distinct
// stops looking them up: the table would cost more than it saves.
constexpr std::uint64_t kInterningProbe = 16384;

// Copied with memcpy because p may be unaligned.
std::uint64_t load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Widened to 64 bits so that hashBytes can shift the result left by 32.
std::uint64_t load4(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

std::uint64_t mix(std::uint64_t h) {
  h *= 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 32);
}

// Short texts are read in whole words, the last one overlapping the one
// before, so that no byte-by-byte loop stalls the loads.
std::uint32_t hashBytes(const char* p, int size) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(size);
  std::uint32_t n = static_cast<std::uint32_t>(size);
  if (n >= 8) {
    const char* last = p + n - 8;
    // For 20 bytes the loop reads the words at 0 and 8, and the final word starts at 12,
    // overlapping four bytes already read.
    while (n > 8) {
      h = mix(h ^ load8(p));
      p += 8;
      n -= 8;
    }
    h = mix(h ^ load8(last));
  } else if (n >= 4) {
    h = mix(h ^ ((load4(p) << 32) | load4(p + n - 4)));
  } else if (n > 0) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    // First, middle and last byte cover the lengths 1 to 3 completely; for length 1 all three are
    // the same byte.
    h = mix(h ^ ((std::uint64_t{u[0]} << 16) | (std::uint64_t{u[n >> 1]} << 8) | u[n - 1]));
  }
  h = (h ^ (h >> 29)) * 0xC4CEB9FE1A85EC53ull;
  return static_cast<std::uint32_t>(h >> 32);
}

// Equality of short byte runs, word by word as in hashBytes.
inline bool sameBytes(const char* a, const char* b, std::uint32_t n) {
  if (n >= 8) {
    // Taken before the loop moves a and b and reduces n.
    const char* lastA = a + n - 8;
    const char* lastB = b + n - 8;
    while (n > 8) {
      if (load8(a) != load8(b)) return false;
      a += 8;
      b += 8;
      n -= 8;
    }
    return load8(lastA) == load8(lastB);
  }
  if (n >= 4) return load4(a) == load4(b) && load4(a + n - 4) == load4(b + n - 4);
  for (std::uint32_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Hash in the upper half, id in the lower. Ids in the table start at 1, so a slot is never 0, the
// value that marks an empty one.
std::uint64_t slot(std::uint32_t hash, std::uint32_t id) { return (std::uint64_t{hash} << 32) | id; }

}  // namespace

// Entry 0 is a placeholder, which keeps id 0 free to mean no text.
TextDictionary::TextDictionary() { entries_.push_back(Entry{nullptr, 0, 0}); }
TextDictionary::TextDictionary(TextDictionary&&) noexcept = default;
TextDictionary& TextDictionary::operator=(TextDictionary&&) noexcept = default;
TextDictionary::~TextDictionary() = default;

void TextDictionary::clear() {
  entries_.clear();
  entries_.shrink_to_fit();
  entries_.push_back(Entry{nullptr, 0, 0});
  slots_.clear();
  slots_.shrink_to_fit();
  dropStrings();
  blocks_.clear();
  blockBytes_ = 0;
  blockPos_ = nullptr;
  blockLeft_ = 0;
  last_ = 0;
  lookups_ = 0;
  interning_ = true;
}

const char* TextDictionary::store(const char* data, int size) {
  const auto n = static_cast<std::size_t>(size);
  if (n > blockLeft_) {
    const std::size_t nextSize = std::min(kBlockSize, std::max(kFirstBlockSize, blockBytes_));
    // A text above a quarter of the next block gets a block of its own size, and the current block
    // stays in use. With a next block of 1024, 300 bytes are stored alone, while 200 start a
    // shared block.
    std::size_t blockSize = n > nextSize / 4 ? n : nextSize;
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
    blockBytes_ += blockSize;
    if (blockSize == n) {
      std::memcpy(blocks_.back().get(), data, n);
      return blocks_.back().get();
    }
    blockPos_ = blocks_.back().get();
    blockLeft_ = blockSize;
  }
  char* out = blockPos_;
  // An empty text can arrive before any block exists; out is then null, and text() turns that into
  // "".
  if (n) std::memcpy(out, data, n);
  blockPos_ += n;
  blockLeft_ -= n;
  return out;
}

std::uint32_t TextDictionary::add(const char* data, int size, std::uint32_t hash) {
  const char* copy = store(data, size);
  entries_.push_back(Entry{copy, static_cast<std::uint32_t>(size), hash});
  return static_cast<std::uint32_t>(entries_.size() - 1);
}

// Capacity starts at 64 and doubles, staying a power of two so that the mask can replace a modulo.
// The hashes kept in the entries spare reading the texts again.
void TextDictionary::growTable() {
  std::size_t capacity = slots_.empty() ? 64 : slots_.size() * 2;
  std::vector<std::uint64_t> table(capacity, 0);
  const std::size_t mask = capacity - 1;
  for (std::uint32_t id = 1; id < entries_.size(); ++id) {
    std::size_t i = entries_[id].hash & mask;
    while (table[i]) i = (i + 1) & mask;
    table[i] = slot(entries_[id].hash, id);
  }
  slots_.swap(table);
}

std::uint32_t TextDictionary::intern(const char* data, int size) {
  // Texts often repeat row after row: check the last one first.
  if (last_) {
    const Entry& e = entries_[last_];
    if (e.size == static_cast<std::uint32_t>(size) && sameBytes(e.data, data, e.size)) return last_;
  }
  const std::uint32_t hash = hashBytes(data, size);
  // Without the table, equal texts may get different ids, so differing ids do not prove differing
  // texts.
  if (!interning_) return last_ = add(data, size, hash);

  // Tested once, at look-up 16384: interning stops if there are more than 8192 entries, the
  // placeholder included.
  if (++lookups_ == kInterningProbe && entries_.size() * 2 > kInterningProbe) {
    interning_ = false;
    slots_.clear();
    slots_.shrink_to_fit();
    dropStrings();
    return last_ = add(data, size, hash);
  }
  // Keeps the table at most half full, so probing meets an empty slot and ends. With 64 slots it
  // grows once there are 32 entries. This must come before the mask is taken.
  if ((entries_.size() + 1) * 2 > slots_.size()) growTable();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (const std::uint64_t s = slots_[i]) {
    if (static_cast<std::uint32_t>(s >> 32) == hash) {
      const auto id = static_cast<std::uint32_t>(s);
      const Entry& e = entries_[id];
      if (e.size == static_cast<std::uint32_t>(size) && sameBytes(e.data, data, e.size)) return last_ = id;
    }
    i = (i + 1) & mask;
  }
  const std::uint32_t id = add(data, size, hash);
  // The probe ended at the empty slot i, and add() does not touch the table, so i still fits.
  slots_[i] = slot(hash, id);
  return last_ = id;
}

std::string_view TextDictionary::text(std::uint32_t id) const {
  if (id == 0 || id >= entries_.size()) return {};
  const Entry& e = entries_[id];
  return std::string_view(e.data ? e.data : "", e.size);
}

// Once interning has stopped, each call overwrites the same scratch string, so a caller must copy
// a result it needs for longer.
const QString& TextDictionary::decode(std::uint32_t id) const {
  if (id == 0 || id >= entries_.size()) {
    scratch_ = QString();
    return scratch_;
  }
  const Entry& e = entries_[id];
  if (!interning_) {
    scratch_ = QString::fromUtf8(e.data, e.size);
    return scratch_;
  }
  // Sized for all present entries at once, not grown id by id.
  if (id >= strings_.size()) strings_.resize(entries_.size());
  QString& s = strings_[id];
  s = QString::fromUtf8(e.data, e.size);
  stringBytes_ += static_cast<std::size_t>(s.capacity()) * sizeof(QChar);
  return s;
}

void TextDictionary::dropStrings() {
  scratch_ = QString();
  strings_.clear();
  strings_.shrink_to_fit();
  stringBytes_ = 0;
}

// Uses capacities rather than sizes, to count memory held and not just filled.
std::size_t TextDictionary::bytes() const {
  return entries_.capacity() * sizeof(Entry) + slots_.capacity() * sizeof(std::uint64_t) + blockBytes_ +
         strings_.capacity() * sizeof(QString) + stringBytes_;
}

}  // namespace data
