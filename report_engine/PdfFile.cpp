/*
 * Builds a PDF file front to back through one memory buffer. Objects and streams go straight out
 * while nothing waits. Once a stream has gone to the deflate pool, whatever follows queues in
 * pending_ behind it, and drain() writes from the front only, so the order of calls is the order
 * in the file. A running offset gives each object's position as it is written. finish() must come
 * last, because it empties the queue and turns the positions into the cross-reference table.
 */
#include "report_engine/PdfFile.h"

#include <cmath>

#include "platform/Errors.h"

namespace report::pdf {

void appendInt(std::string& out, long long v) {
  char buf[24];
  int n = 0;
  bool negative = v < 0;
  // Negating as unsigned keeps the lowest long long value in range. The digits come out last first
  // and are copied back in reverse; do-while makes 0 give one digit.
  unsigned long long u = negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  do {
    buf[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (negative) out.push_back('-');
  while (n) out.push_back(buf[--n]);
}

void appendNumber(std::string& out, double value) {
  // Works in whole hundredths: -3.456 becomes -346 and gives "-3.46", 12.5 gives "12.5" and 0.05
  // gives "0.05". The sign is tested after rounding, so -0.004 gives "0" and not "-0".
  long long hundredths = std::llround(value * 100.0);
  if (hundredths < 0) {
    out.push_back('-');
    hundredths = -hundredths;
  }
  appendInt(out, hundredths / 100);
  int fraction = static_cast<int>(hundredths % 100);
  if (fraction) {
    out.push_back('.');
    out.push_back(static_cast<char>('0' + fraction / 10));
    if (fraction % 10) out.push_back(static_cast<char>('0' + fraction % 10));
  }
}

void appendTextString(std::string& out, const QString& text) {
  static const char hex[] = "0123456789ABCDEF";
  out += "<FEFF";
  // QString already holds UTF-16, so a character beyond U+FFFF passes through as its two
  // surrogates.
  for (QChar c : text) {
    ushort u = c.unicode();
    out.push_back(hex[(u >> 12) & 15]);
    out.push_back(hex[(u >> 8) & 15]);
    out.push_back(hex[(u >> 4) & 15]);
    out.push_back(hex[u & 15]);
  }
  out.push_back('>');
}

namespace {
// Streams given to the workers and not yet written, at most: enough to
// keep every worker busy, few enough to keep memory flat.
constexpr std::size_t kMaxPendingStreams = 64;
constexpr std::size_t kMaxPendingBytes = 8u << 20;
}  // namespace

PdfFile::PdfFile(const QString& path, int compressionLevel, int threads)
    : file_(path), pool_(compressionLevel, threads < 0 ? DeflatePool::defaultThreads() : threads) {
  buffer_.reserve(1 << 20);
  put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

// Does not finish the file: without a call of finish() the commit is never reached.
PdfFile::~PdfFile() = default;

int PdfFile::reserve() {
  // Numbers start at 1, as object 0 is the head of the free list; hence the id - 1 wherever
  // offsets_ is indexed.
  offsets_.push_back(-1);
  return static_cast<int>(offsets_.size());
}

void PdfFile::put(std::string_view data) {
  buffer_.append(data);
  // Counts bytes when buffered, not when flushed, so offset_ is the position in the finished file
  // at any moment.
  offset_ += static_cast<std::int64_t>(data.size());
  if (buffer_.size() >= (1u << 20)) flush();
}

void PdfFile::flush() {
  if (buffer_.empty()) return;
  file_.write(buffer_);
  buffer_.clear();
}

void PdfFile::writeObject(int id, std::string_view body) {
  if (pending_.empty()) {
    putObject(id, body);
    return;
  }
  // Something earlier still waits, so the body is copied: the caller's view need not outlive this
  // call.
  pending_.push_back({id, false, false, std::string(body), {}});
  drain(false);
}

void PdfFile::writeStream(int id, std::string_view dict, std::string_view data, bool compress) {
  if (compress) {
    // The pool hands results back in the order of add(), so each add must be matched by one
    // compressed entry in pending_, in the same order.
    pool_.add(std::string(data));
    pending_.push_back({id, true, true, std::string(dict), {}});
  } else if (pending_.empty()) {
    putStream(id, dict, data, false);
  } else {
    pending_.push_back({id, true, false, std::string(dict), std::string(data)});
  }
  drain(false);
}

void PdfFile::drain(bool all) {
  while (!pending_.empty()) {
    Pending& p = pending_.front();
    if (!p.stream) {
      putObject(p.id, p.body);
    } else if (!p.compressed) {
      putStream(p.id, p.body, p.data, false);
    } else {
      const bool wait =
          all || pool_.pending() > kMaxPendingStreams || pool_.pendingBytes() > kMaxPendingBytes;
      // Stops at the first stream not ready, even if later entries could be written; passing it
      // would change the order of objects.
      if (!wait && !pool_.frontReady()) return;
      putStream(p.id, p.body, pool_.takeFront(), true);
    }
    pending_.pop_front();
  }
}

void PdfFile::putObject(int id, std::string_view body) {
  // Taken before the first put(), which moves offset_ on.
  offsets_[id - 1] = offset_;
  scratch_.clear();
  appendInt(scratch_, id);
  scratch_ += " 0 obj\n";
  put(scratch_);
  put(body);
  put("\nendobj\n");
}

void PdfFile::putStream(int id, std::string_view dict, std::string_view payload, bool compressed) {
  offsets_[id - 1] = offset_;
  scratch_.clear();
  appendInt(scratch_, id);
  scratch_ += " 0 obj\n<<";
  scratch_ += dict;
  if (compressed) scratch_ += "/Filter/FlateDecode";
  scratch_ += "/Length ";
  // The length of the bytes as stored, so after deflating; the line break before endstream is not
  // part of it.
  appendInt(scratch_, static_cast<long long>(payload.size()));
  scratch_ += ">>\nstream\n";
  put(scratch_);
  put(payload);
  put("\nendstream\nendobj\n");
}

void PdfFile::finish(int rootId, int infoId) {
  drain(true);
  std::int64_t xref = offset_;
  std::string out = "xref\n0 ";
  // One more than the objects reserved, for object 0.
  appendInt(out, static_cast<long long>(offsets_.size()) + 1);
  out += "\n0000000000 65535 f \n";
  // Line by line into the buffer: the table of a million pages would be
  // tens of megabytes as one text.
  char line[32];
  for (std::int64_t off : offsets_) {
    if (off < 0) {
      out += "0000000000 65535 f \n";
    } else {
      // Every table entry must be exactly 20 bytes, as readers find an object's entry by
      // multiplying; the space before the line break is part of that.
      std::snprintf(line, sizeof(line), "%010lld 00000 n \n", static_cast<long long>(off));
      out += line;
    }
    if (out.size() >= (1u << 16)) {
      put(out);
      out.clear();
    }
  }
  out += "trailer\n<</Size ";
  appendInt(out, static_cast<long long>(offsets_.size()) + 1);
  out += "/Root ";
  appendInt(out, rootId);
  out += " 0 R/Info ";
  appendInt(out, infoId);
  out += " 0 R>>\nstartxref\n";
  appendInt(out, xref);
  out += "\n%%EOF\n";
  put(out);
  flush();
  file_.commit();
}

}  // namespace report::pdf
