#include "report_engine/PrinterOutput.h"

#include <QPageLayout>
#include <QPageSize>

#include "platform/Errors.h"

namespace report {

PrinterOutput::PrinterOutput(QPrinter& printer) : printer_(printer), pagePainter_(fonts_) {}

PrinterOutput::~PrinterOutput() {
  if (painter_.isActive()) painter_.end();
}

void PrinterOutput::begin(const QString& title) {
  printer_.setDocName(title);
  printer_.setFullPage(true);
}

void PrinterOutput::setPaper(const Page& page) {
  bool landscape = page.width > page.height;
  QSizeF portrait(toMm(std::min(page.width, page.height)), toMm(std::max(page.width, page.height)));
  QPageLayout layout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
  if (!(printer_.pageLayout().pageSize().isEquivalentTo(layout.pageSize()) &&
        printer_.pageLayout().orientation() == layout.orientation()))
    printer_.setPageLayout(layout);
}

void PrinterOutput::addPage(const Page& page) {
  setPaper(page);
  if (!started_) {
    if (!painter_.begin(&printer_)) throw platform::Error(QStringLiteral("The printer cannot be used"));
    started_ = true;
  } else if (!printer_.newPage()) {
    throw platform::Error(QStringLiteral("The printer cannot be used"));
  }
  // Full-page mode: the painter's origin is the paper's corner.
  double scale = printer_.resolution() / 25400.0;
  pagePainter_.paint(painter_, page, QPointF(0, 0), scale);
}

void PrinterOutput::end() {
  if (painter_.isActive()) painter_.end();
}

}  // namespace report
