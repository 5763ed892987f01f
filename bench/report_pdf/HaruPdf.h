#pragma once
// The comparison writer: draws the engine's generated pages through
// libHaru's public API (fonts embedded, compression on), item for item as
// the engine's own PDF writer draws them, bookmarks included. For the
// benchmark only; the product does not use libHaru.
#include <QString>
#include <map>
#include <memory>

#include "report_engine/FontSet.h"
#include "report_engine/PageSink.h"

namespace bench {

class HaruPdf : public report::PageSink {
 public:
  explicit HaruPdf(const QString& path);
  ~HaruPdf() override;

  void begin(const QString& title) override;
  void addPage(const report::Page& page) override;
  // Saves the document to the file.
  void end() override;
  int pageCount() const { return pages_; }

 private:
  struct Doc;
  std::unique_ptr<Doc> doc_;
  QString path_;
  report::FontSet fonts_;
  int pages_ = 0;
};

}  // namespace bench
