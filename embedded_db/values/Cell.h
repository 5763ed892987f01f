#pragma once
// One cell of a result row as the embedded database gives it: its kind and
// value, texts and blobs pointing into storage that the statement (or the
// cached result) owns.
#include <cstdint>

namespace embedded {

struct Cell {
  enum Kind : std::uint8_t { Null, Integer, Float, Text, Date, Blob };
  Kind kind = Null;
  std::int64_t integer = 0;
  double number = 0.0;         // Float, or the day count of Date
  const char* data = nullptr;  // Text (UTF-8) or Blob
  int size = 0;
};

}  // namespace embedded
