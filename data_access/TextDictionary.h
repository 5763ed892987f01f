#pragma once
// The distinct texts of one column of a client data set, each stored once.
// Rows hold small ids into it (0 = null), so a text that repeats in every
// row (a user name, a header column, a state) costs a byte or two per row.
// When a column turns out to hold mostly distinct texts, the dictionary stops
// looking them up and simply appends them.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace data {

class TextDictionary {
 public:
  TextDictionary();
  TextDictionary(TextDictionary&&) noexcept;
  TextDictionary& operator=(TextDictionary&&) noexcept;
  ~TextDictionary();

  // The id of the text (UTF-8), adding it when new. Never 0.
  std::uint32_t intern(const char* data, int size);
  std::string_view text(std::uint32_t id) const;
  std::size_t size() const { return entries_.size(); }  // including the null entry
  std::size_t bytes() const;
  void clear();

 private:
  struct Entry {
    const char* data;
    std::uint32_t size;
    std::uint32_t hash;
  };
  std::uint32_t add(const char* data, int size, std::uint32_t hash);
  void growTable();
  const char* store(const char* data, int size);

  std::vector<Entry> entries_;
  // Hash (high half) and id (low half, 0 = empty); power-of-two size. The
  // hash beside the id spares a visit to the entry on most mismatches.
  std::vector<std::uint64_t> slots_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t blockBytes_ = 0;        // bytes allocated in blocks_
  char* blockPos_ = nullptr;
  std::size_t blockLeft_ = 0;
  std::uint32_t last_ = 0;            // id of the last text looked up
  std::uint64_t lookups_ = 0;
  bool interning_ = true;
};

}  // namespace data
