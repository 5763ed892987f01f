#pragma once
// Where generated pages go: a PDF file, an archive, a printer, the viewer's
// page cache, or a list in memory.
#include <QString>
#include <vector>

#include "report_engine/PageModel.h"

namespace report {

class PageSink {
 public:
  virtual ~PageSink() = default;
  // Called once before the first page with the document's title.
  virtual void begin(const QString& title) { (void)title; }
  virtual void addPage(const Page& page) = 0;
  // Called once after the last page; completes the output.
  virtual void end() {}
  // Whether addPage may run on a thread of the generation's own (see
  // SinkThread) while the next pages are laid out: true for a sink that
  // shares nothing with the generation and is used by one thread at a time.
  virtual bool takesPagesOnAnotherThread() const { return false; }
};

// Keeps every page in memory.
class PageCollector : public PageSink {
 public:
  void addPage(const Page& page) override { pages.push_back(page); }
  std::vector<Page> pages;
};

}  // namespace report
