#pragma once
// Prints pages on a QPrinter (a printer, or Qt's own PDF output), each page
// with its own paper size and orientation, drawn from the paper's corner.
#include <QPainter>
#include <QPrinter>

#include "report_engine/FontSet.h"
#include "report_engine/PagePainter.h"
#include "report_engine/PageSink.h"

namespace report {

class PrinterOutput : public PageSink {
 public:
  explicit PrinterOutput(QPrinter& printer);
  ~PrinterOutput() override;

  void begin(const QString& title) override;
  // platform::Error when the printer cannot be used.
  void addPage(const Page& page) override;
  void end() override;

 private:
  void setPaper(const Page& page);

  QPrinter& printer_;
  QPainter painter_;
  FontSet fonts_;
  PagePainter pagePainter_;
  bool started_ = false;
};

}  // namespace report
