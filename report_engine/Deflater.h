#pragma once
// A reusable zlib compressor: one compression state for many buffers.
#include <string>
#include <string_view>

namespace report {

class Deflater {
 public:
  explicit Deflater(int level = 6);
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  // Compresses `in` into `out` (replacing its content), zlib format.
  void deflate(std::string_view in, std::string& out);

 private:
  void* stream_;
};

}  // namespace report
