#pragma once
// Prints pages on a QPrinter (a print queue, or Qt's own PDF output), each
// page with its own paper size and orientation, drawn from the paper's
// corner.
//
// The pages are kept (compressed) until end(), which draws them all: a job
// handed to the spooler cannot be taken back, so a generation that fails
// part way sends nothing. On a print queue, end() also checks that the
// spooler took the job.
#include <QPainter>
#include <QPrinter>

#include "report_engine/FontSet.h"
#include "report_engine/PagePainter.h"
#include "report_engine/PageSink.h"
#include "report_engine/PageStore.h"

namespace report {

class PrinterOutput : public PageSink {
 public:
  explicit PrinterOutput(QPrinter& printer);
  ~PrinterOutput() override;

  void begin(const QString& title) override;
  void addPage(const Page& page) override;
  // platform::Error when the printer cannot be used or the spooler refused
  // the job.
  void end() override;

 private:
  void setPaper(const Page& page);

  QPrinter& printer_;
  QPainter painter_;
  FontSet fonts_;
  PagePainter pagePainter_;
  PageStore pages_;
};

}  // namespace report
