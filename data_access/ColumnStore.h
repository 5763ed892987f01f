#pragma once
// The rows of one column of a client data set, stored compactly:
//  - whole numbers (and text ids) in chunks of 4096 rows whose width (1, 2, 4
//    or 8 bytes) each chunk chooses by the largest value it holds;
//  - floating-point numbers and date-times as 8-byte doubles;
//  - texts once each in a TextDictionary, rows holding their ids (0 = null;
//    an empty text is null, as on the server);
//  - nulls of number columns in a bitmap allocated only for chunks that have
//    one;
//  - the rare cell whose kind does not fit its column (a text in a number
//    column) as a value of its own, looked up by row.
// Appending reads the driver's cell directly: no value or string is built.
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data_access/CellValues.h"
#include "data_access/RowArena.h"
#include "data_access/TextDictionary.h"

namespace data {

inline constexpr int kChunkShift = 12;
inline constexpr std::size_t kChunkRows = std::size_t{1} << kChunkShift;
inline constexpr std::size_t kChunkMask = kChunkRows - 1;

// Signed integers in chunks of adaptive width. Full-size chunks come from the
// arena when there is one; smaller ones (a first chunk still growing) from
// the heap.
class IntChunks {
 public:
  explicit IntChunks(RowArena* arena = nullptr) : arena_(arena) {}
  IntChunks(IntChunks&& other) noexcept;
  IntChunks& operator=(IntChunks&& other) noexcept;
  ~IntChunks() { clear(); }

  void append(std::int64_t v) {
    const std::size_t idx = size_ & kChunkMask;
    if (idx == 0) addChunk();
    Chunk& c = chunks_.back();
    if (idx >= c.capacity) grow(c);
    if (!fits(v, c.width)) widen(c, widthFor(v), idx);
    write(c, idx, v);
    ++size_;
  }
  std::int64_t get(std::size_t i) const { return read(chunks_[i >> kChunkShift], i & kChunkMask); }
  void set(std::size_t i, std::int64_t v);
  void clear();
  std::size_t size() const { return size_; }
  std::size_t bytes() const;  // heap bytes (the arena counts its own)

 private:
  struct Chunk {
    std::uint8_t* data = nullptr;
    std::uint32_t capacity = 0;  // entries
    std::uint8_t width = 1;      // bytes per entry
    bool heap = false;           // else in the arena
  };
  static bool fits(std::int64_t v, int width) {
    switch (width) {
      case 1: return v >= INT8_MIN && v <= INT8_MAX;
      case 2: return v >= INT16_MIN && v <= INT16_MAX;
      case 4: return v >= INT32_MIN && v <= INT32_MAX;
      default: return true;
    }
  }
  static std::uint8_t widthFor(std::int64_t v) { return fits(v, 1) ? 1 : fits(v, 2) ? 2 : fits(v, 4) ? 4 : 8; }
  static void write(Chunk& c, std::size_t i, std::int64_t v) {
    std::uint8_t* p = c.data;
    switch (c.width) {
      case 1: { auto x = static_cast<std::int8_t>(v); std::memcpy(p + i, &x, 1); break; }
      case 2: { auto x = static_cast<std::int16_t>(v); std::memcpy(p + i * 2, &x, 2); break; }
      case 4: { auto x = static_cast<std::int32_t>(v); std::memcpy(p + i * 4, &x, 4); break; }
      default: std::memcpy(p + i * 8, &v, 8); break;
    }
  }
  static std::int64_t read(const Chunk& c, std::size_t i);
  void addChunk();
  void grow(Chunk& c);
  void widen(Chunk& c, std::uint8_t width, std::size_t used);
  void allocate(Chunk& c, std::uint32_t capacity, std::uint8_t width);
  static void release(Chunk& c);

  std::vector<Chunk> chunks_;
  std::size_t size_ = 0;
  RowArena* arena_ = nullptr;
};

// Doubles in chunks, allocated as IntChunks does.
class RealChunks {
 public:
  explicit RealChunks(RowArena* arena = nullptr) : arena_(arena) {}
  RealChunks(RealChunks&& other) noexcept;
  RealChunks& operator=(RealChunks&& other) noexcept;
  ~RealChunks() { clear(); }

  void append(double v) {
    const std::size_t idx = size_ & kChunkMask;
    if (idx == 0) chunks_.emplace_back();
    Chunk& c = chunks_.back();
    if (idx >= c.capacity) grow(c);
    c.data[idx] = v;
    ++size_;
  }
  double get(std::size_t i) const { return chunks_[i >> kChunkShift].data[i & kChunkMask]; }
  void set(std::size_t i, double v) { chunks_[i >> kChunkShift].data[i & kChunkMask] = v; }
  void clear();
  std::size_t size() const { return size_; }
  std::size_t bytes() const;  // heap bytes (the arena counts its own)

 private:
  struct Chunk {
    double* data = nullptr;
    std::uint32_t capacity = 0;
    bool heap = false;
  };
  void grow(Chunk& c);
  static void release(Chunk& c);
  std::vector<Chunk> chunks_;
  std::size_t size_ = 0;
  RowArena* arena_ = nullptr;
};

// One bit per row, allocated per chunk on first use.
class RowBits {
 public:
  void set(std::size_t i);
  void reset(std::size_t i);
  bool test(std::size_t i) const {
    const std::size_t chunk = i >> kChunkShift;
    if (chunk >= chunks_.size() || !chunks_[chunk]) return false;
    const std::size_t bit = i & kChunkMask;
    return (chunks_[chunk][bit >> 6] >> (bit & 63)) & 1u;
  }
  void clear() { chunks_.clear(); }
  std::size_t bytes() const;

 private:
  std::vector<std::unique_ptr<std::uint64_t[]>> chunks_;
};

class ColumnStore {
 public:
  // Full-size chunks come from the arena when one is given; it must outlive
  // the store's use of them (clear() or destruction of the store first).
  explicit ColumnStore(FieldType type, RowArena* arena = nullptr);

  FieldType fieldType() const { return type_; }
  StorageKind kind() const { return kind_; }

  // Appends the cell as the next row.
  void append(const CellView& cell) {
    switch (kind_) {
      case StorageKind::Integer:
        if (cell.kind == platform::ValueKind::Integer) return ints_.append(cell.integer);
        break;
      case StorageKind::Float:
        if (cell.kind == platform::ValueKind::Float) return reals_.append(cell.number);
        if (cell.kind == platform::ValueKind::Integer) return reals_.append(static_cast<double>(cell.integer));
        break;
      case StorageKind::DateTime:
        if (cell.kind == platform::ValueKind::DateTime) return reals_.append(cell.number);
        break;
      case StorageKind::Text:
        if (cell.kind == platform::ValueKind::Text) {
          ints_.append(cell.size > 0 ? dict_.intern(cell.data, cell.size) : 0);
          return;
        }
        break;
      default: break;
    }
    appendOther(cell);
  }
  void appendValue(const platform::Value& value);

  std::size_t size() const;
  platform::Value value(std::size_t row) const;
  bool isNull(std::size_t row) const;
  // Replaces a row's value (local edits).
  void set(std::size_t row, const platform::Value& value);
  void clear();
  std::size_t bytes() const;  // excluding the arena

 private:
  void appendOther(const CellView& cell);
  void appendNull();
  void store(std::size_t row, const platform::Value& value, bool append);

  FieldType type_;
  StorageKind kind_;
  IntChunks ints_;    // whole numbers, or text ids
  RealChunks reals_;  // floats and date-times
  RowBits absent_;    // number rows held elsewhere: null, or in other_
  TextDictionary dict_;
  std::vector<platform::Value> values_;  // columns of kind Bytes and Any
  std::unordered_map<std::size_t, platform::Value> other_;  // cells that do not fit the kind
};

}  // namespace data
