#pragma once
// Writes pages to a PDF file as they come: each page's content is deflated
// and written at once, so memory stays flat however long the report. Texts
// are Unicode in embedded font subsets (with a subset of the fallback face
// when a font lacks a character); each picture is stored once however
// many pages show it; outline entries become bookmarks.
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "report_engine/FontSet.h"
#include "report_engine/PageSink.h"

namespace report {

namespace pdf {
class PdfFile;
class PdfFont;
}  // namespace pdf

class PdfWriter : public PageSink {
 public:
  // Opens the file for writing; platform::Error when it cannot.
  explicit PdfWriter(const QString& path, int compressionLevel = 6);
  ~PdfWriter() override;

  void begin(const QString& title) override;
  void addPage(const Page& page) override;
  void end() override;

  int pageCount() const { return static_cast<int>(pageIds_.size()); }
  std::int64_t bytesWritten() const;

 private:
  struct Image {
    int id;
    std::string name;
  };
  struct Bookmark {
    QString title;
    int level;
    int pageId;
    double yPt;
  };

  pdf::PdfFont& fontFor(const FontFace& face);
  const Image& imageFor(const PageImage& image);
  void writeOutline(int outlineId);

  std::unique_ptr<pdf::PdfFile> file_;
  FontSet fonts_;
  QString title_;
  int catalogId_, pagesId_, resourcesId_, infoId_;
  std::vector<int> pageIds_;
  std::vector<std::unique_ptr<pdf::PdfFont>> pdfFonts_;
  std::map<const FontFace*, pdf::PdfFont*> fontByFace_;
  std::map<std::uint64_t, Image> images_;
  std::vector<Bookmark> bookmarks_;
  std::string content_;
  bool ended_ = false;
};

}  // namespace report
