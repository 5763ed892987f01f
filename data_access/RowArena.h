#pragma once
// Memory for the full-size chunks of a client data set's columns, taken from
// large slabs that the system may back with huge pages: a million rows then
// cost a few dozen page faults instead of thousands. Everything is released
// at once when the data set closes or empties.
#include <cstddef>
#include <vector>

namespace data {

class RowArena {
 public:
  RowArena() = default;
  RowArena(const RowArena&) = delete;
  RowArena& operator=(const RowArena&) = delete;
  ~RowArena() { clear(); }

  // n bytes aligned to 8; valid until clear().
  void* allocate(std::size_t n);
  void clear();
  // Returns the unused end of the last slab to the system (after a load);
  // the next allocation starts a new slab.
  void trim();
  std::size_t bytes() const { return bytes_; }  // slab bytes held

  static constexpr std::size_t kSlabBytes = std::size_t{2} << 20;      // a huge page
  static constexpr std::size_t kFirstSlabBytes = std::size_t{256} << 10;

 private:
  std::vector<void*> slabs_;
  char* pos_ = nullptr;
  std::size_t left_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace data
