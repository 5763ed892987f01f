#pragma once
// The low level of the PDF writer: numbered objects written to a file in
// the order they come, deflated streams, buffered output, and the
// cross-reference table and trailer at the end. Streams are deflated on
// worker threads while the caller goes on; the objects after one wait for
// it, so the file is byte for byte the same whatever the number of threads,
// and the streams waiting are bounded. The file replaces its target only
// when it is finished (see platform::OutputFile).
#include <QString>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OutputFile.h"
#include "report_engine/DeflatePool.h"

namespace report::pdf {

// Appends a number with up to two decimals ("12.5", "-3", "0.75").
void appendNumber(std::string& out, double value);
void appendInt(std::string& out, long long value);
// A text string as UTF-16BE hex with its byte order mark.
void appendTextString(std::string& out, const QString& text);

class PdfFile {
 public:
  // Opens the file for writing; platform::Error when it cannot. `threads`:
  // the workers that deflate streams (negative: one per core but the
  // caller's, see DeflatePool; 0: none, the caller deflates).
  PdfFile(const QString& path, int compressionLevel, int threads = -1);
  ~PdfFile();

  int reserve();  // a new object number
  // Object `id`: "id 0 obj" + body + "endobj".
  void writeObject(int id, std::string_view body);
  // A stream object; `dict` holds the dictionary's entries without << >>
  // and without /Length (and /Filter, which is added when compressing).
  void writeStream(int id, std::string_view dict, std::string_view data, bool compress = true);
  // The cross-reference table and trailer; completes the file.
  void finish(int rootId, int infoId);

  // Bytes in the file so far (objects still waiting for their stream's
  // compression not counted).
  std::int64_t bytesWritten() const { return offset_; }

 private:
  // An object waiting for a stream before it to be deflated.
  struct Pending {
    int id;
    bool stream;
    bool compressed;    // its payload comes from the pool, in order
    std::string body;   // object: the body; stream: the dictionary's entries
    std::string data;   // stream not compressed: the payload
  };
  void put(std::string_view data);
  void flush();
  void putObject(int id, std::string_view body);
  void putStream(int id, std::string_view dict, std::string_view payload, bool compressed);
  // Writes the waiting objects whose streams are ready, in order; waits for
  // them when too many wait (or, with `all`, for every one).
  void drain(bool all);

  platform::OutputFile file_;
  std::string buffer_;
  std::int64_t offset_ = 0;
  std::vector<std::int64_t> offsets_;  // by object number - 1; -1 until written
  DeflatePool pool_;
  std::deque<Pending> pending_;
  std::string scratch_;
};

}  // namespace report::pdf
