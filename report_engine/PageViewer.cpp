#include "report_engine/PageViewer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/BusyCursor.h"
#include "report_engine/PagePainter.h"
#include "report_engine/Report.h"
#include "report_engine/ViewerDocument.h"

namespace report {
namespace {
constexpr int kLineIncrement = 16;
}

PageViewer::PageViewer(QWidget* parent)
    : QAbstractScrollArea(parent),
      fonts_(std::make_unique<FontSet>()),
      painter_(std::make_unique<PagePainter>(*fonts_)),
      background_(palette().color(QPalette::Dark)),
      pageColor_(Qt::white) {
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  verticalScrollBar()->setSingleStep(kLineIncrement);
  horizontalScrollBar()->setSingleStep(kLineIncrement);
  viewport()->setAutoFillBackground(false);
}

PageViewer::~PageViewer() = default;

void PageViewer::setReport(Report* report) {
  report_ = report;
  document_.reset();
  showPage(-1);
}

void PageViewer::generate() {
  document_.reset();
  showPage(-1);
  if (!report_) return;
  platform::BusyCursor busy;
  document_ = std::make_unique<ReportDocument>(*report_);
  bool any = false;
  try {
    any = document_->ensure(0) > 0;
  } catch (...) {
    setStatus(QStringLiteral("Erro ao gerar o relatório"));
    throw;
  }
  showPage(any ? 0 : -1);
}

void PageViewer::openArchive(const QString& path) {
  auto document = std::make_unique<ArchiveDocument>(path);
  report_ = nullptr;
  document_ = std::move(document);
  showPage(document_->available() > 0 ? 0 : -1);
}

bool PageViewer::hasPages() const { return document_ && document_->available() > 0; }

int PageViewer::pageCount() const { return document_ ? document_->available() : 0; }

bool PageViewer::pageCountKnown() const { return document_ && document_->complete(); }

void PageViewer::firstPage() { gotoPage(1); }

void PageViewer::priorPage() { gotoPage(absolutePageNo() - 1); }

void PageViewer::nextPage() { gotoPage(absolutePageNo() + 1); }

void PageViewer::lastPage() {
  if (!document_) return;
  platform::BusyCursor busy;
  try {
    document_->ensure(INT32_MAX - 1);
  } catch (...) {
    updateStatus();
    throw;
  }
  showPage(document_->available() - 1);
}

void PageViewer::gotoPage(int pageNo) {
  if (!document_) return;
  int index = std::max(pageNo, 1) - 1;
  if (index >= document_->available() && !document_->complete()) {
    platform::BusyCursor busy;
    try {
      document_->ensure(index);
    } catch (...) {
      updateStatus();
      throw;
    }
  }
  int available = document_->available();
  if (available == 0) return;
  showPage(std::min(index, available - 1));
}

void PageViewer::showPage(int index) {
  bool changed = index != current_;
  current_ = index;
  updateScrollBars();
  if (changed) {
    verticalScrollBar()->setValue(0);
  }
  viewport()->update();
  if (changed) emit pageChanged();
  updateStatus();
}

void PageViewer::updateStatus() {
  QString text;
  if (current_ >= 0) {
    text = pageCountKnown() ? QStringLiteral("Página %1 de %2").arg(current_ + 1).arg(pageCount())
                            : QStringLiteral("Página %1").arg(current_ + 1);
  }
  setStatus(text);
}

void PageViewer::setStatus(const QString& text) {
  if (text == status_) return;
  status_ = text;
  emit statusChanged();
}

void PageViewer::setZoomSetting(ZoomSetting zoom) {
  zoom_ = zoom;
  updateScrollBars();
  viewport()->update();
}

void PageViewer::setZoomPercentage(int percentage) {
  percentage_ = std::clamp(percentage, 1, 1000);
  setZoomSetting(ZoomSetting::Percentage);
}

QSizeF PageViewer::pageSizeMm() const {
  if (current_ < 0 || !document_) return QSizeF(297, 210);
  const Page& p = document_->page(current_);
  return QSizeF(toMm(p.width), toMm(p.height));
}

double PageViewer::pixelsPerMm() const {
  QSizeF size = pageSizeMm();
  double widthFit = std::max(1, viewport()->width() - 2 * deadSpace_) / size.width();
  double heightFit = std::max(1, viewport()->height() - 2 * deadSpace_) / size.height();
  switch (zoom_) {
    case ZoomSetting::PageWidth: return widthFit;
    case ZoomSetting::WholePage: return std::min(widthFit, heightFit);
    case ZoomSetting::Percentage: return percentage_ / 100.0 * logicalDpiX() / 25.4;
  }
  return widthFit;
}

void PageViewer::updateScrollBars() {
  QSizeF size = pageSizeMm() * pixelsPerMm();
  int contentW = static_cast<int>(std::ceil(size.width())) + 2 * deadSpace_;
  int contentH = static_cast<int>(std::ceil(size.height())) + 2 * deadSpace_;
  QScrollBar* v = verticalScrollBar();
  QScrollBar* h = horizontalScrollBar();
  v->setRange(0, std::max(0, contentH - viewport()->height()));
  v->setPageStep(viewport()->height());
  h->setRange(0, std::max(0, contentW - viewport()->width()));
  h->setPageStep(viewport()->width());
}

bool PageViewer::print() {
  if (!document_) {
    if (!report_) return false;
    ReportDocument once(*report_);
    return once.print();
  }
  return document_->print();
}

void PageViewer::setBackgroundColor(const QColor& c) {
  background_ = c;
  viewport()->update();
}

void PageViewer::setPageColor(const QColor& c) {
  pageColor_ = c;
  viewport()->update();
}

void PageViewer::setDeadSpace(int pixels) {
  deadSpace_ = std::max(0, pixels);
  updateScrollBars();
  viewport()->update();
}

int PageViewer::verticalPosition() const { return verticalScrollBar()->value(); }
void PageViewer::setVerticalPosition(int position) { verticalScrollBar()->setValue(position); }
int PageViewer::verticalRange() const { return verticalScrollBar()->maximum() + clientHeight(); }
int PageViewer::verticalLineIncrement() const { return verticalScrollBar()->singleStep(); }
int PageViewer::horizontalPosition() const { return horizontalScrollBar()->value(); }
void PageViewer::setHorizontalPosition(int position) { horizontalScrollBar()->setValue(position); }
int PageViewer::horizontalRange() const { return horizontalScrollBar()->maximum() + clientWidth(); }
int PageViewer::horizontalLineIncrement() const { return horizontalScrollBar()->singleStep(); }
int PageViewer::clientHeight() const { return viewport()->height(); }
int PageViewer::clientWidth() const { return viewport()->width(); }

QImage PageViewer::renderCurrentPage() const {
  if (current_ < 0 || !document_) return {};
  const Page& page = document_->page(current_);
  double scale = pixelsPerMm() / 1000.0;
  QImage image(std::max(1, static_cast<int>(std::ceil(page.width * scale))),
               std::max(1, static_cast<int>(std::ceil(page.height * scale))), QImage::Format_RGB32);
  image.fill(pageColor_);
  QPainter p(&image);
  painter_->paint(p, page, QPointF(0, 0), scale);
  return image;
}

void PageViewer::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), background_);
  if (current_ < 0 || !document_) return;
  const Page& page = document_->page(current_);
  double scale = pixelsPerMm() / 1000.0;
  QSizeF size(page.width * scale, page.height * scale);
  double x = deadSpace_ - horizontalScrollBar()->value();
  // A page narrower than the client is centred.
  if (size.width() + 2 * deadSpace_ < viewport()->width()) x = (viewport()->width() - size.width()) / 2;
  double y = deadSpace_ - verticalScrollBar()->value();
  QRectF rect(x, y, size.width(), size.height());
  p.fillRect(rect.translated(3, 3), QColor(0, 0, 0, 90));
  p.fillRect(rect, pageColor_);
  p.setClipRect(rect);
  painter_->paint(p, page, rect.topLeft(), scale);
}

void PageViewer::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
}

void PageViewer::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace report
