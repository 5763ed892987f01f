#pragma once
// The engine's archive file: the generated pages of a report, written as
// they come, which can be opened again to view or print them without the
// report's data.
//
// Layout: the tag "RPTARCH1"; records of a type byte, a 32-bit length and
// the payload ('I' a picture: its key and PNG data, stored once; 'P' a
// deflated page); an index record 'X' (title, page and picture offsets);
// the 64-bit offset of the index and the tag "RPTEND01".
//
// The writer's file replaces its target only when end() completes it (see
// platform::OutputFile): a run that fails or is abandoned leaves the previous
// file as it was.
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/OutputFile.h"
#include "report_engine/Deflater.h"
#include "report_engine/PageSink.h"

namespace report {

class ArchiveWriter : public PageSink {
 public:
  // Opens the file for writing; platform::Error when it cannot.
  explicit ArchiveWriter(const QString& path);
  ~ArchiveWriter() override;

  void begin(const QString& title) override;
  void addPage(const Page& page) override;
  void end() override;
  std::int64_t bytesWritten() const { return offset_; }

 private:
  void writeRecord(char type, const std::string& payload);

  platform::OutputFile file_;
  QString title_;
  std::int64_t offset_ = 0;
  std::vector<std::int64_t> pages_;
  std::map<std::uint64_t, std::int64_t> images_;
  Deflater deflater_;
  std::string raw_, packed_;
  bool ended_ = false;
};

class ArchiveReader {
 public:
  // Opens an archive and reads its index; platform::Error "Not a report
  // archive" or "The archive is damaged" for a file that is not one.
  explicit ArchiveReader(const QString& path);
  ~ArchiveReader();

  const QString& title() const { return title_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }
  // Page `index` (from 0).
  Page page(int index);
  // Pages `from` to `to` (from 1; `to` 0 = to the last) into a sink: begin
  // with the title, the pages, end.
  void writePages(PageSink& sink, int from = 1, int to = 0);

 private:
  std::string readRecord(std::int64_t offset, char type);
  QImage image(std::uint64_t key);

  QFile file_;
  QString title_;
  std::vector<std::int64_t> pages_;
  std::map<std::uint64_t, std::int64_t> imageOffsets_;
  std::map<std::uint64_t, QImage> images_;
};

}  // namespace report
