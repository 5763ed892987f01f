#pragma once
// Writes pages to a PDF file as they come: each page's content is deflated
// and written at once, so memory stays flat however long the report. A page
// whose content is byte for byte that of a recent page refers to the stream
// already written instead of a new copy (reports repeat whole pages, such as
// a section printed after every group); a page that draws exactly what a
// recent page drew is not even encoded again, and a page whose drawing
// number (Page::drawing) a recent page had is not even compared. Texts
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
#include "report_engine/RecentCache.h"

namespace report {

namespace pdf {
class PdfFile;
class PdfFont;
}  // namespace pdf

class PdfWriter : public PageSink {
 public:
  // Opens the file for writing; platform::Error when it cannot. `threads`:
  // the workers that deflate the streams (see PdfFile; the file is the same
  // whatever their number).
  explicit PdfWriter(const QString& path, int compressionLevel = 6, int threads = -1);
  ~PdfWriter() override;

  void begin(const QString& title) override;
  void addPage(const Page& page) override;
  void end() override;
  // Its fonts, pictures and file are its own.
  bool takesPagesOnAnotherThread() const override { return true; }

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

  // A content stream already written.
  struct SharedContent {
    int id;
    std::string bytes;
  };

  // A page written recently: what its content stream follows from, and the
  // stream's object.
  struct DrawnPage {
    Micro height;
    std::vector<FontSpec> fonts;
    std::vector<std::uint64_t> images;
    QList<Item> items;
    QString text;
    int contentId;
  };
  static std::size_t drawnSize(const DrawnPage& page) {
    return sizeof(DrawnPage) + static_cast<std::size_t>(page.items.size()) * sizeof(Item) + page.text.size() * sizeof(QChar) +
           page.fonts.size() * sizeof(FontSpec) + page.images.size() * sizeof(std::uint64_t);
  }

  pdf::PdfFont& fontFor(const FontFace& face);
  void encodeContent(const Page& page);
  int contentObject(const std::string& content);
  int drawnContent(const Page& page, std::uint64_t key);
  void rememberDrawn(const Page& page, std::uint64_t key, int contentId);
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
  RecentCache<SharedContent> contents_;  // by hash of the bytes
  RecentCache<DrawnPage> drawn_;         // by a hash of what the page draws
  RecentCache<int> drawings_;            // content objects by drawing number
  bool ended_ = false;
};

}  // namespace report
