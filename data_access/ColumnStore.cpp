/*
 * Stores one column of a result compactly: integers and the ids of dictionary texts in chunks of
 * the narrowest width so far needed, floats and dates as doubles, other kinds as whole values.
 * What is written through store goes inline when its kind fits the column and otherwise into a map
 * keyed by row, with a placeholder left in the array so that row numbers stay aligned. Reading
 * reverses this: the inline value first, then the map, then null. Full-size chunks live in the
 * arena when one was given, so the arena must outlive the column's use of them.
 */
#include "data_access/ColumnStore.h"

#include <cmath>
#include <cstring>

namespace data {

using platform::Value;
using platform::ValueKind;

namespace {

constexpr std::uint32_t kFirstCapacity = 16;

// The first chunk grows from a few rows, so that small data sets stay small;
// once a column has filled one, later chunks take their full size at once.
std::uint32_t nextCapacity(std::uint32_t capacity, std::size_t chunks) {
  // The count includes the chunk being grown, so 1 means the first chunk, which goes 0, 16, 32 and
  // so on up to kChunkRows.
  if (chunks > 1) return kChunkRows;
  capacity = capacity ? capacity * 2 : kFirstCapacity;
  return capacity > kChunkRows ? static_cast<std::uint32_t>(kChunkRows) : capacity;
}

}  // namespace

// --- IntChunks --------------------------------------------------------------

std::int64_t IntChunks::read(const Chunk& c, std::size_t i) {
  switch (c.width) {
    case 1: return reinterpret_cast<const std::int8_t*>(c.data)[i];
    // The chunk is a plain byte buffer, so wider values are copied out rather than read through a
    // cast pointer.
    case 2: { std::int16_t x; std::memcpy(&x, c.data + i * 2, 2); return x; }
    case 4: { std::int32_t x; std::memcpy(&x, c.data + i * 4, 4); return x; }
    default: { std::int64_t x; std::memcpy(&x, c.data + i * 8, 8); return x; }
  }
}

IntChunks::IntChunks(IntChunks&& other) noexcept
    : chunks_(std::move(other.chunks_)), size_(other.size_), arena_(other.arena_) {
  // The chunks hold raw pointers, so the source must end up with none of them, or the same buffer
  // could be released twice.
  other.chunks_.clear();
  other.size_ = 0;
}

IntChunks& IntChunks::operator=(IntChunks&& other) noexcept {
  if (this != &other) {
    // Frees this object's own heap chunks before their pointers are overwritten.
    clear();
    chunks_ = std::move(other.chunks_);
    size_ = other.size_;
    arena_ = other.arena_;
    other.chunks_.clear();
    other.size_ = 0;
  }
  return *this;
}

// Only heap memory is freed here; an arena chunk is merely let go, and its bytes stay with the
// arena.
void IntChunks::release(Chunk& c) {
  if (c.heap) delete[] c.data;
  c.data = nullptr;
}

// Full-size chunks go to the arena, growing first chunks to the heap.
void IntChunks::allocate(Chunk& c, std::uint32_t capacity, std::uint8_t width) {
  const std::size_t bytes = std::size_t{capacity} * width;
  const bool heap = !arena_ || capacity < kChunkRows;
  c.data = heap ? new std::uint8_t[bytes] : static_cast<std::uint8_t*>(arena_->allocate(bytes));
  c.heap = heap;
  c.capacity = capacity;
  c.width = width;
}

void IntChunks::addChunk() {
  // A new chunk starts as wide as the last one: values of a column tend to
  // stay in one range, and widening costs a copy.
  std::uint8_t width = chunks_.empty() ? 1 : chunks_.back().width;
  chunks_.emplace_back();
  chunks_.back().width = width;
}

// Moves the chunk to a larger buffer of the same width. The old buffer is released only after the
// copy, and the plain assignment then hands the new pointer over to the chunk.
void IntChunks::grow(Chunk& c) {
  Chunk bigger;
  allocate(bigger, nextCapacity(c.capacity, chunks_.size()), c.width);
  if (c.data) std::memcpy(bigger.data, c.data, std::size_t{c.capacity} * c.width);
  release(c);
  c = bigger;
}

// Re-encodes value by value, since the widths differ, and keeps the capacity. Only the first
// `used` rows are read, because the buffer is uninitialised beyond what was written.
void IntChunks::widen(Chunk& c, std::uint8_t width, std::size_t used) {
  Chunk wide;
  allocate(wide, c.capacity, width);
  for (std::size_t i = 0; i < used; ++i) write(wide, i, read(c, i));
  release(c);
  c = wide;
}

// Overwrites an existing row; the caller must ensure that i is below the size. A value too large
// for the chunk widens that chunk alone: storing 300 among one-byte values, which span -128 to
// 127, rewrites its rows first.
void IntChunks::set(std::size_t i, std::int64_t v) {
  const std::size_t chunk = i >> kChunkShift;
  Chunk& c = chunks_[chunk];
  // Every chunk but the last is full; the last holds what remains of size_.
  const std::size_t used = chunk + 1 == chunks_.size() ? size_ - (chunk << kChunkShift) : kChunkRows;
  if (!fits(v, c.width)) widen(c, widthFor(v), used);
  write(c, i & kChunkMask, v);
}

void IntChunks::clear() {
  for (Chunk& c : chunks_) release(c);
  chunks_.clear();
  chunks_.shrink_to_fit();
  size_ = 0;
}

// Arena chunks are left out, as ClientDataSet::rowBytes adds the arena's bytes once for all
// columns.
std::size_t IntChunks::bytes() const {
  std::size_t total = chunks_.capacity() * sizeof(Chunk);
  for (const Chunk& c : chunks_)
    if (c.heap) total += std::size_t{c.capacity} * c.width;
  return total;
}

// --- RealChunks -------------------------------------------------------------

RealChunks::RealChunks(RealChunks&& other) noexcept
    : chunks_(std::move(other.chunks_)), size_(other.size_), arena_(other.arena_) {
  other.chunks_.clear();
  other.size_ = 0;
}

RealChunks& RealChunks::operator=(RealChunks&& other) noexcept {
  if (this != &other) {
    clear();
    chunks_ = std::move(other.chunks_);
    size_ = other.size_;
    arena_ = other.arena_;
    other.chunks_.clear();
    other.size_ = 0;
  }
  return *this;
}

void RealChunks::release(Chunk& c) {
  if (c.heap) delete[] c.data;
  c.data = nullptr;
}

// Allocates as IntChunks does, but doubles have one width, so a plain copy always suffices.
void RealChunks::grow(Chunk& c) {
  const std::uint32_t capacity = nextCapacity(c.capacity, chunks_.size());
  const bool heap = !arena_ || capacity < kChunkRows;
  double* data = heap ? new double[capacity] : static_cast<double*>(arena_->allocate(capacity * sizeof(double)));
  if (c.data) std::memcpy(data, c.data, std::size_t{c.capacity} * sizeof(double));
  release(c);
  c.data = data;
  c.heap = heap;
  c.capacity = capacity;
}

void RealChunks::clear() {
  for (Chunk& c : chunks_) release(c);
  chunks_.clear();
  chunks_.shrink_to_fit();
  size_ = 0;
}

std::size_t RealChunks::bytes() const {
  std::size_t total = chunks_.capacity() * sizeof(Chunk);
  for (const Chunk& c : chunks_)
    if (c.heap) total += std::size_t{c.capacity} * sizeof(double);
  return total;
}

// --- RowBits ----------------------------------------------------------------

namespace {
constexpr std::size_t kWordsPerChunk = kChunkRows / 64;
}

void RowBits::set(std::size_t i) {
  const std::size_t chunk = i >> kChunkShift;
  // Chunks skipped over stay null and cost only a pointer; they stand for rows whose bits are all
  // clear.
  if (chunk >= chunks_.size()) chunks_.resize(chunk + 1);
  // make_unique zeroes the words, so the other rows of the chunk start out unset.
  if (!chunks_[chunk]) chunks_[chunk] = std::make_unique<std::uint64_t[]>(kWordsPerChunk);
  const std::size_t bit = i & kChunkMask;
  // Row 70 of a chunk is bit 6 of word 1.
  chunks_[chunk][bit >> 6] |= std::uint64_t{1} << (bit & 63);
}

void RowBits::reset(std::size_t i) {
  const std::size_t chunk = i >> kChunkShift;
  // Without a chunk the bit is already clear, so nothing is allocated.
  if (chunk >= chunks_.size() || !chunks_[chunk]) return;
  const std::size_t bit = i & kChunkMask;
  chunks_[chunk][bit >> 6] &= ~(std::uint64_t{1} << (bit & 63));
}

std::size_t RowBits::bytes() const {
  std::size_t total = chunks_.capacity() * sizeof(chunks_[0]);
  for (const auto& c : chunks_)
    if (c) total += kWordsPerChunk * sizeof(std::uint64_t);
  return total;
}

// --- ColumnStore ------------------------------------------------------------

ColumnStore::ColumnStore(FieldType type, RowArena* arena)
    : type_(type), kind_(storageKindFor(type)), ints_(arena), reals_(arena) {}

// Rows are counted in the one array that the storage kind fills; for texts that is the array of
// ids.
std::size_t ColumnStore::size() const {
  switch (kind_) {
    case StorageKind::Integer:
    case StorageKind::Text: return ints_.size();
    case StorageKind::Float:
    case StorageKind::DateTime: return reals_.size();
    default: return values_.size();
  }
}

void ColumnStore::appendNull() {
  switch (kind_) {
    case StorageKind::Integer:
      // Marked before the append, while the size is still the index of the new row.
      absent_.set(ints_.size());
      ints_.append(0);
      break;
    // Id 0 already means no text, so text columns use no absent bits.
    case StorageKind::Text: ints_.append(0); break;
    case StorageKind::Float:
    case StorageKind::DateTime:
      absent_.set(reals_.size());
      reals_.append(0.0);
      break;
    default: values_.emplace_back(); break;
  }
}

void ColumnStore::appendOther(const CellView& cell) {
  if (cell.kind == ValueKind::Null) return appendNull();
  // A number in a date column is taken as the day number itself and reads back as a DateTime,
  // instead of being kept aside as a misfit.
  if (kind_ == StorageKind::DateTime && (cell.kind == ValueKind::Float || cell.kind == ValueKind::Integer))
    return reals_.append(cell.kind == ValueKind::Float ? cell.number : static_cast<double>(cell.integer));
  appendValue(cellToValue(cell, type_));
}

// The size before the append is the new row's index.
void ColumnStore::appendValue(const Value& value) { store(size(), normalizedForField(value, type_), true); }

void ColumnStore::set(std::size_t row, const Value& value) {
  // A row outside the column is ignored without an error.
  if (row >= size()) return;
  store(row, normalizedForField(value, type_), false);
}

// Puts a normalised value at the row: inline when its kind fits the column,
// else among the other values.
void ColumnStore::store(std::size_t row, const Value& v, bool append) {
  // An entry left from an earlier misfit would otherwise show through when the row becomes null,
  // and would keep emplace below from storing a new one.
  other_.erase(row);
  bool inlined = false;
  switch (kind_) {
    case StorageKind::Integer:
      inlined = v.kind() == ValueKind::Integer;
      if (append) ints_.append(inlined ? v.toInt() : 0); else ints_.set(row, inlined ? v.toInt() : 0);
      break;
    case StorageKind::Float:
    case StorageKind::DateTime: {
      inlined = (kind_ == StorageKind::Float && v.kind() == ValueKind::Float) ||
                (kind_ == StorageKind::DateTime && v.kind() == ValueKind::DateTime);
      double d = inlined ? v.toFloat() : 0.0;
      if (append) reals_.append(d); else reals_.set(row, d);
      break;
    }
    case StorageKind::Text: {
      std::uint32_t id = 0;
      if (v.kind() == ValueKind::Text) {
        QByteArray utf8 = v.toText().toUtf8();
        if (!utf8.isEmpty()) id = dict_.intern(utf8.constData(), static_cast<int>(utf8.size()));
        inlined = true;  // an empty text is null
      }
      if (append) ints_.append(id); else ints_.set(row, id);
      break;
    }
    default:
      // These kinds keep the whole value, null included, and need neither absent bits nor the map.
      if (append) values_.push_back(v); else values_[row] = v;
      return;
  }
  if (inlined || v.isNull()) {
    if (kind_ != StorageKind::Text) {
      // An inline value must clear the bit that an earlier null or misfit may have set.
      if (v.isNull()) absent_.set(row); else absent_.reset(row);
    }
    return;
  }
  // The absent bit together with a map entry marks a misfit. For example, 2.5 in an integer column
  // leaves 0 in the array, sets the bit and keeps the Float in the map.
  if (kind_ != StorageKind::Text) absent_.set(row);
  other_.emplace(row, v);
}

Value ColumnStore::value(std::size_t row) const {
  if (row >= size()) return Value();
  switch (kind_) {
    case StorageKind::Integer:
      // Leaving the switch means that nothing is held inline: the row is either null or a misfit,
      // which the map decides.
      if (absent_.test(row)) break;
      return Value(ints_.get(row));
    case StorageKind::Float:
      if (absent_.test(row)) break;
      return Value(reals_.get(row));
    case StorageKind::DateTime:
      if (absent_.test(row)) break;
      return Value(platform::DateTime(reals_.get(row)));
    case StorageKind::Text: {
      const auto id = static_cast<std::uint32_t>(ints_.get(row));
      if (id == 0) break;
      return Value(dict_.string(id));
    }
    default: return values_[row];
  }
  // Spares columns without misfits a hash lookup for each null.
  if (other_.empty()) return Value();
  auto it = other_.find(row);
  return it == other_.end() ? Value() : it->second;
}

// Follows the same order as value, but builds no Value and reads no text from the dictionary.
bool ColumnStore::isNull(std::size_t row) const {
  if (row >= size()) return true;
  switch (kind_) {
    case StorageKind::Integer:
    case StorageKind::Float:
    case StorageKind::DateTime:
      if (!absent_.test(row)) return false;
      break;
    case StorageKind::Text:
      if (ints_.get(row) != 0) return false;
      break;
    default: return values_[row].isNull();
  }
  return other_.find(row) == other_.end();
}

// The ids and the dictionary must go together, since an id has meaning only in the dictionary that
// issued it. The type and storage kind stay, so the column can be filled again.
void ColumnStore::clear() {
  ints_.clear();
  reals_.clear();
  absent_.clear();
  dict_.clear();
  values_.clear();
  values_.shrink_to_fit();
  other_.clear();
}

std::size_t ColumnStore::bytes() const {
  // Values held outside the arrays: the value itself plus a hash node.
  constexpr std::size_t kOtherEntry = sizeof(Value) + 4 * sizeof(void*);
  return sizeof(*this) + ints_.bytes() + reals_.bytes() + absent_.bytes() + dict_.bytes() +
         values_.capacity() * sizeof(Value) + other_.size() * kOtherEntry;
}

}  // namespace data
