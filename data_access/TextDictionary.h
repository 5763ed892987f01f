#pragma once
// The distinct texts of one column of a client data set, each stored once.
// Rows hold small ids into it (0 = null), so a text that repeats in every
// row (a user name, a header column, a state) costs a byte or two per row.
// When a column turns out to hold mostly distinct texts, the dictionary stops
// looking them up and simply appends them.
#include <QString>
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
  // The text decoded, as QString::fromUtf8 gives it; null for id 0. While the
  // dictionary looks texts up, each entry is decoded once, on its first read,
  // and later reads share that string; a column of mostly distinct texts
  // decodes on every read instead, so that its memory does not double. The
  // reference holds until the next call or change of the dictionary. Reads
  // thus change the dictionary: one thread at a time, as for its data set.
  const QString& string(std::uint32_t id) const {
    if (id < strings_.size() && !strings_[id].isNull()) return strings_[id];
    return decode(id);
  }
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
  const QString& decode(std::uint32_t id) const;
  void dropStrings();
  const char* store(const char* data, int size);

  std::vector<Entry> entries_;
  // Hash (high half) and id (low half, 0 = empty); power-of-two size. The
  // hash beside the id spares a visit to the entry on most mismatches.
  std::vector<std::uint64_t> slots_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t blockBytes_ = 0;        // bytes allocated in blocks_
  char* blockPos_ = nullptr;
  std::size_t blockLeft_ = 0;
  mutable std::vector<QString> strings_;  // decoded entries, by id (lazily)
  mutable std::size_t stringBytes_ = 0;   // characters held by strings_, in bytes
  mutable QString scratch_;               // the last text decoded but not kept
  std::uint32_t last_ = 0;            // id of the last text looked up
  std::uint64_t lookups_ = 0;
  bool interning_ = true;
};

}  // namespace data
