#include "data_access/RowArena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace data {

namespace {
// MADV_POPULATE_WRITE (Linux 5.14), spelled out for older headers.
constexpr int kPopulateWrite = 23;
}  // namespace

void* RowArena::allocate(std::size_t n) {
  n = (n + 7) & ~std::size_t{7};
  if (n > left_) {
    // Slabs double from kFirstSlabBytes up to kSlabBytes, so that a data set
    // of some thousand rows does not hold megabytes.
    std::size_t size = std::min(kSlabBytes, std::max(kFirstSlabBytes, bytes_));
    if (n > size) size = (n + kSlabBytes - 1) / kSlabBytes * kSlabBytes;
    void* slab = std::aligned_alloc(size >= kSlabBytes ? kSlabBytes : 4096, size);
    if (!slab) throw std::bad_alloc();
    // Hints, both: huge pages, and the whole slab mapped in one call rather
    // than page by page as the rows arrive (each fault is costly, on virtual
    // machines most of all). Without them the slab is ordinary memory.
#ifdef MADV_HUGEPAGE
    madvise(slab, size, MADV_HUGEPAGE);
#endif
    madvise(slab, size, kPopulateWrite);
    slabs_.push_back(slab);
    bytes_ += size;
    pos_ = static_cast<char*>(slab);
    left_ = size;
  }
  void* out = pos_;
  pos_ += n;
  left_ -= n;
  return out;
}

void RowArena::trim() {
  constexpr std::size_t kPage = 4096;
  if (!pos_ || left_ < kPage) return;
  const auto start = (reinterpret_cast<std::uintptr_t>(pos_) + kPage - 1) & ~std::uintptr_t{kPage - 1};
  const auto end = reinterpret_cast<std::uintptr_t>(pos_) + left_;
  if (end > start && madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) == 0) bytes_ -= end - start;
  pos_ = nullptr;
  left_ = 0;
}

void RowArena::clear() {
  for (void* slab : slabs_) std::free(slab);
  slabs_.clear();
  slabs_.shrink_to_fit();
  pos_ = nullptr;
  left_ = 0;
  bytes_ = 0;
}

}  // namespace data
