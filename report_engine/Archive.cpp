/*
 * Writes report pages to an archive file and reads them back. The writer appends records while
 * offset_ tracks the position of the next one; addPage() notes where each picture and page starts,
 * and end() writes those offsets as the index, followed by a fixed-size tail that points to it.
 * The reader goes the other way: tail, index, then single records on demand, so a page can be
 * fetched without reading those before it. Anything that does not fit the layout ends in
 * codec::damaged(), and the code after such a check relies on that call not returning.
 */
#include "report_engine/Archive.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Errors.h"
#include "platform/FileName.h"
#include "report_engine/PageCodec.h"

namespace report {
namespace {

constexpr char kHead[] = "RPTARCH1";
constexpr char kTail[] = "RPTEND01";
// The length without the terminating zero of the two literals, which is not written to the file.
constexpr int kTagSize = 8;

}  // namespace

ArchiveWriter::ArchiveWriter(const QString& path) : file_(path) {
  file_.write(std::string_view(kHead, kTagSize));
  offset_ = kTagSize;
}

ArchiveWriter::~ArchiveWriter() = default;

void ArchiveWriter::begin(const QString& title) { title_ = title; }

// The length goes out lowest byte first, whatever the machine: a payload of 300 bytes gives 2C 01
// 00 00. The record then takes 305 bytes, and offset_ moves by as much.
void ArchiveWriter::writeRecord(char type, const std::string& payload) {
  char head[5] = {type};
  auto n = static_cast<std::uint32_t>(payload.size());
  for (int i = 0; i < 4; ++i) head[1 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  file_.write(std::string_view(head, 5));
  file_.write(payload);
  offset_ += 5 + static_cast<std::int64_t>(payload.size());
}

void ArchiveWriter::addPage(const Page& page) {
  for (const PageImage& image : page.images) {
    // The key alone decides: a later picture with a key already written is not stored again, even
    // if its pixels differ.
    if (images_.count(image.key)) continue;
    std::string payload;
    codec::putVarint(payload, image.key);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.image.save(&buffer, "PNG");
    payload.append(png.constData(), static_cast<std::size_t>(png.size()));
    // Noted before writeRecord(), which moves offset_ past the record.
    images_[image.key] = offset_;
    writeRecord('I', payload);
  }
  raw_.clear();
  codec::encodePage(page, raw_);
  codec::compress(deflater_, raw_, packed_);
  pages_.push_back(offset_);
  writeRecord('P', packed_);
}

// A second call does nothing, even when the first one failed part way, because the flag is set
// before any writing.
void ArchiveWriter::end() {
  if (ended_) return;
  ended_ = true;
  std::string index;
  codec::putString(index, title_);
  codec::putVarint(index, pages_.size());
  for (std::int64_t off : pages_) codec::putVarint(index, static_cast<std::uint64_t>(off));
  codec::putVarint(index, images_.size());
  for (auto& [key, off] : images_) {
    codec::putVarint(index, key);
    codec::putVarint(index, static_cast<std::uint64_t>(off));
  }
  // The start of the index must be kept before it is written. With one page packed to 100 bytes
  // and no pictures, the page record starts at 8 and takes 105 bytes, so the index starts at 113.
  std::int64_t indexOffset = offset_;
  writeRecord('X', index);
  char tail[16];
  for (int i = 0; i < 8; ++i) tail[i] = static_cast<char>((static_cast<std::uint64_t>(indexOffset) >> (8 * i)) & 0xFF);
  std::memcpy(tail + 8, kTail, kTagSize);
  file_.write(std::string_view(tail, 16));
  offset_ += 16;
  // Last of all, since this is what puts the finished file in place of the target.
  file_.commit();
}

ArchiveReader::ArchiveReader(const QString& path) {
  // Opened by the name's own bytes, whatever their encoding; the file then
  // reads through QFile.
  const int fd = ::open(platform::fileNameBytes(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || !file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    // Saved before close(), which may change errno.
    const int error = errno;
    if (fd >= 0) ::close(fd);
    throw platform::Error(QStringLiteral("Cannot read the file %1: %2").arg(path, platform::systemErrorText(error)));
  }
  QByteArray head = file_.read(kTagSize);
  // The smallest size accepted is 24 bytes: the opening tag and the 16-byte tail.
  if (head != QByteArray(kHead, kTagSize) || file_.size() < kTagSize + 16)
    throw platform::Error(QStringLiteral("Not a report archive"));
  file_.seek(file_.size() - 16);
  QByteArray tail = file_.read(16);
  if (tail.size() != 16 || tail.mid(8) != QByteArray(kTail, kTagSize)) codec::damaged();
  std::uint64_t indexOffset = 0;
  for (int i = 0; i < 8; ++i) indexOffset |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(tail[i])) << (8 * i);
  // Compared while still unsigned, so that a huge value cannot turn negative in the cast below.
  if (indexOffset >= static_cast<std::uint64_t>(file_.size())) codec::damaged();
  std::string index = readRecord(static_cast<std::int64_t>(indexOffset), 'X');
  codec::Reader r(index);
  title_ = r.string();
  // Every entry takes at least one byte, so no true count exceeds the file size; the cap of 2^30
  // keeps the limit within an int.
  const int limit = static_cast<int>(std::min<qint64>(file_.size(), 1 << 30));
  int pages = r.count(limit);
  // The offsets are not checked here; readRecord() does that when the page or picture is asked
  // for.
  for (int i = 0; i < pages; ++i) pages_.push_back(static_cast<std::int64_t>(r.varint()));
  int images = r.count(limit);
  for (int i = 0; i < images; ++i) {
    std::uint64_t key = r.varint();
    imageOffsets_[key] = static_cast<std::int64_t>(r.varint());
  }
}

ArchiveReader::~ArchiveReader() = default;

std::string ArchiveReader::readRecord(std::int64_t offset, char type) {
  if (offset < kTagSize || offset + 5 > file_.size() || !file_.seek(offset)) codec::damaged();
  QByteArray head = file_.read(5);
  if (head.size() != 5 || head[0] != type) codec::damaged();
  std::uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(head[1 + i])) << (8 * i);
  // Checked before reading, so that a damaged length cannot ask for a buffer larger than the file.
  // The sum is made in 64 bits and does not wrap.
  if (offset + 5 + static_cast<std::int64_t>(n) > file_.size()) codec::damaged();
  QByteArray payload = file_.read(n);
  if (payload.size() != static_cast<qsizetype>(n)) codec::damaged();
  return std::string(payload.constData(), static_cast<std::size_t>(payload.size()));
}

// Each picture is decoded once and then kept for the life of the reader, so pages that share a
// picture do not read it again.
QImage ArchiveReader::image(std::uint64_t key) {
  auto cached = images_.find(key);
  if (cached != images_.end()) return cached->second;
  auto it = imageOffsets_.find(key);
  if (it == imageOffsets_.end()) codec::damaged();
  std::string payload = readRecord(it->second, 'I');
  codec::Reader r(payload);
  // The key stored in the record must match the one in the index, or the offset leads to another
  // picture.
  if (r.varint() != key) codec::damaged();
  QImage img;
  img.loadFromData(reinterpret_cast<const uchar*>(payload.data() + r.position()),
                   static_cast<int>(payload.size() - r.position()), "PNG");
  if (img.isNull()) codec::damaged();
  images_[key] = img;
  return img;
}

Page ArchiveReader::page(int index) {
  if (index < 0 || index >= pageCount()) throw platform::Error(QStringLiteral("No page %1 in the archive").arg(index + 1));
  std::string raw = codec::decompress(readRecord(pages_[index], 'P'));
  return codec::decodePage(raw, [this](std::uint64_t key) { return image(key); });
}

// With from 2 and to 3, i runs over 1 and 2, which are pages 2 and 3. A from below 1 counts as 1,
// and a to past the end stops at the last page. When a page cannot be read the exception leaves
// before sink.end(), so an ArchiveWriter used as the sink never replaces its target.
void ArchiveReader::writePages(PageSink& sink, int from, int to) {
  sink.begin(title_);
  for (int i = std::max(from, 1) - 1; i < pageCount() && (to == 0 || i < to); ++i) sink.addPage(page(i));
  sink.end();
}

}  // namespace report
