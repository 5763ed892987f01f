/*
 * Stores the pages as they come and prints them in one go at the end. addPage() only fills pages_;
 * end() starts the painter on the first page and asks the printer for a new page for each later
 * one. The printer is held by reference and must outlive this object.
 */
#include "report_engine/PrinterOutput.h"

#include <QPageLayout>
#include <QPageSize>

#include "platform/Errors.h"
#include "report_engine/PrintQueue.h"

namespace report {

PrinterOutput::PrinterOutput(QPrinter& printer) : printer_(printer), pagePainter_(fonts_) {}

PrinterOutput::~PrinterOutput() {
  if (painter_.isActive()) painter_.end();
}

void PrinterOutput::begin(const QString& title) {
  printer_.setDocName(title);
  printer_.setFullPage(true);
}

// QPageSize is given upright and the orientation apart: a 297 x 210 mm page becomes 210 x 297 with
// Landscape.
void PrinterOutput::setPaper(const Page& page) {
  bool landscape = page.width > page.height;
  QSizeF portrait(toMm(std::min(page.width, page.height)), toMm(std::max(page.width, page.height)));
  QPageLayout layout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
  if (!(printer_.pageLayout().pageSize().isEquivalentTo(layout.pageSize()) &&
        printer_.pageLayout().orientation() == layout.orientation()))
    printer_.setPageLayout(layout);
}

void PrinterOutput::addPage(const Page& page) { pages_.add(page); }

void PrinterOutput::end() {
  for (int i = 0; i < pages_.count(); ++i) {
    const Page& page = pages_.page(i);
    // The layout has to be set before begin() or newPage() for it to apply to the page they start.
    setPaper(page);
    if (i == 0) {
      if (!painter_.begin(&printer_)) throw platform::Error(QStringLiteral("The printer cannot be used"));
    } else if (!printer_.newPage()) {
      throw platform::Error(QStringLiteral("The printer cannot be used"));
    }
    // Full-page mode: the painter's origin is the paper's corner.
    double scale = printer_.resolution() / 25400.0;
    // At 600 dpi the scale maps 25400 page units to 600 dots.
    pagePainter_.paint(painter_, page, QPointF(0, 0), scale);
  }
  // Without pages the painter never began, so no job is sent.
  if (!painter_.isActive()) return;
  painter_.end();
  if (printer_.outputFormat() == QPrinter::NativeFormat) checkJobAccepted(printer_.printerName());
}

}  // namespace report
