#pragma once
// The low level of the PDF writer: numbered objects written to a file as
// they come, deflated streams, buffered output, and the cross-reference
// table and trailer at the end. The file replaces its target only when it is
// finished (see platform::OutputFile).
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OutputFile.h"
#include "report_engine/Deflater.h"

namespace report::pdf {

// Appends a number with up to two decimals ("12.5", "-3", "0.75").
void appendNumber(std::string& out, double value);
void appendInt(std::string& out, long long value);
// A text string as UTF-16BE hex with its byte order mark.
void appendTextString(std::string& out, const QString& text);

class PdfFile {
 public:
  // Opens the file for writing; platform::Error when it cannot.
  PdfFile(const QString& path, int compressionLevel);
  ~PdfFile();

  int reserve();  // a new object number
  // Object `id`: "id 0 obj" + body + "endobj".
  void writeObject(int id, std::string_view body);
  // A stream object; `dict` holds the dictionary's entries without << >>
  // and without /Length (and /Filter, which is added when compressing).
  void writeStream(int id, std::string_view dict, std::string_view data, bool compress = true);
  // The cross-reference table and trailer; completes the file.
  void finish(int rootId, int infoId);

  std::int64_t bytesWritten() const { return offset_; }

 private:
  void put(std::string_view data);
  void flush();

  platform::OutputFile file_;
  std::string buffer_;
  std::int64_t offset_ = 0;
  std::vector<std::int64_t> offsets_;  // by object number - 1; -1 until written
  Deflater deflater_;
  std::string scratch_;
};

}  // namespace report::pdf
