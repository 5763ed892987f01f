#pragma once
// The compact binary form of a page used by the archive file and by the
// viewer's page cache: variable-length integers, texts in UTF-8, pictures
// by key (their pixels are stored once, elsewhere).
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "report_engine/Deflater.h"
#include "report_engine/PageModel.h"

namespace report::codec {

void putVarint(std::string& out, std::uint64_t v);
void putSigned(std::string& out, std::int64_t v);
void putString(std::string& out, const QString& s);
void putString(std::string& out, QStringView s);

[[noreturn]] void damaged();

// Reads what the put functions wrote; platform::Error "The archive is
// damaged" past the end or on values out of range.
class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}
  std::uint64_t varint();
  void skipVarint();
  std::int64_t signedVarint();
  std::uint32_t u32();
  std::uint8_t byte();
  QString string();
  int count(int max);  // a varint no larger than max
  int index(int size);  // a varint below size: an entry of a table that long
  bool atEnd() const { return pos_ >= data_.size(); }
  std::size_t position() const { return pos_; }
  void skip(std::size_t n) {
    if (n > remaining()) damaged();
    pos_ += n;
  }
  std::size_t remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

void encodePage(const Page& page, std::string& out);
// Calls `text` with each text item's index and text, reading the encoded
// page without making a Page of it (for a search). The view is valid
// during the call.
void forEachText(std::string_view data, const std::function<void(int item, QStringView text)>& text);
// `imageOf` gives the picture of a key.
Page decodePage(std::string_view data, const std::function<QImage(std::uint64_t)>& imageOf);

// Deflated forms, with the raw length in front.
void compress(Deflater& deflater, std::string_view raw, std::string& out);
std::string decompress(std::string_view packed);

}  // namespace report::codec
