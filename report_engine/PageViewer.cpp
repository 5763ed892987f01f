/*
 * Shows one page of a document in a scrolling viewport. Navigation asks the document for the pages
 * it needs and ends in showPage(), which sets the current index, then refreshes scroll ranges, the
 * viewport and the status. Painting, scroll ranges and wheel zoom share one scale from
 * pixelsPerMm() and one page position from pageOrigin(), so page, hits and pointer agree. An index
 * of -1 means that no page is shown, and the size and paint code handles it.
 */
#include "report_engine/PageViewer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform_ui/BusyCursor.h"
#include "report_engine/PagePainter.h"
#include "report_engine/Report.h"
#include "report_engine/TextSearch.h"
#include "report_engine/ViewerDocument.h"

namespace report {
namespace {
constexpr int kLineIncrement = 16;
// One notch of a mouse wheel.
constexpr int kWheelNotch = 120;
// The zoom steps of Ctrl+wheel, in per cent.
constexpr int kZoomSteps[] = {10, 25, 33, 50, 67, 75, 100, 125, 150, 200, 300, 400};
}  // namespace

// painter_ keeps working with *fonts_, so the header must go on declaring fonts_ first: members
// are built in that order and destroyed in reverse.
PageViewer::PageViewer(QWidget* parent)
    : QAbstractScrollArea(parent),
      fonts_(std::make_unique<FontSet>()),
      painter_(std::make_unique<PagePainter>(*fonts_)),
      background_(palette().color(QPalette::Dark)),
      pageColor_(Qt::white) {
  setFrameShape(QFrame::NoFrame);
  // A vertical bar that came and went would change the viewport's width, and with it the scale of
  // the PageWidth setting.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  verticalScrollBar()->setSingleStep(kLineIncrement);
  horizontalScrollBar()->setSingleStep(kLineIncrement);
  // paintEvent() fills the whole viewport itself.
  viewport()->setAutoFillBackground(false);
}

// Defined here because the unique_ptr members point to classes the header only forward-declares,
// and deleting them needs the full types.
PageViewer::~PageViewer() = default;

void PageViewer::setReport(Report* report) {
  report_ = report;
  document_.reset();
  currentHit_.reset();
  showPage(-1);
}

// The old document goes first, so a failed generation leaves no page shown. The error text stays
// as the status and the exception goes on to the caller.
void PageViewer::generate() {
  document_.reset();
  currentHit_.reset();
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
  // Opened into a local first: if this throws, the report, the document and the page shown are
  // untouched.
  auto document = std::make_unique<ArchiveDocument>(path);
  report_ = nullptr;
  document_ = std::move(document);
  currentHit_.reset();
  showPage(document_->available() > 0 ? 0 : -1);
}

bool PageViewer::hasPages() const { return document_ && document_->available() > 0; }

int PageViewer::pageCount() const { return document_ ? document_->total() : 0; }

bool PageViewer::pageCountKnown() const { return document_ && document_->totalKnown(); }

void PageViewer::firstPage() { gotoPage(1); }

void PageViewer::priorPage() { gotoPage(absolutePageNo() - 1); }

void PageViewer::nextPage() { gotoPage(absolutePageNo() + 1); }

void PageViewer::lastPage() {
  if (!document_) return;
  platform::BusyCursor busy;
  try {
    // Asks for an index far beyond any real report, so generation runs to its end; one below the
    // largest int, index + 1 still fits.
    document_->ensure(INT32_MAX - 1);
  } catch (...) {
    updateStatus();
    throw;
  }
  showPage(document_->available() - 1);
}

// Without a document the answer is true, so a caller repeating this until it is true stops at
// once.
bool PageViewer::generateAhead(int pages) {
  if (!document_) return true;
  if (!document_->totalKnown() && pages > 0) {
    try {
      document_->countAhead(pages);
    } catch (...) {
      updateStatus();
      throw;
    }
    updateStatus();
  }
  return document_->totalKnown();
}

// Clamps at both ends: 0 or less becomes index 0, and page 12 of a report that ends at 8 becomes
// index 7. The upper limit is applied after ensure(), since only then is it known whether the page
// exists. With no pages at all, the view stays as it is.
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
  // Set before updateScrollBars(), which takes the page size from current_.
  current_ = index;
  // Dropped even when the index is the same, because the document behind it may have been
  // replaced.
  pageHitsOf_ = -1;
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

// percentage_ has to be stored first, as setZoomSetting() recomputes the scroll ranges from it.
void PageViewer::setZoomPercentage(int percentage) {
  percentage_ = std::clamp(percentage, 1, 1000);
  setZoomSetting(ZoomSetting::Percentage);
}

QSizeF PageViewer::pageSizeMm() const {
  // With no page, a size above zero keeps the divisions in pixelsPerMm() valid.
  if (current_ < 0 || !document_) return QSizeF(297, 210);
  const Page& p = document_->page(current_);
  return QSizeF(toMm(p.width), toMm(p.height));
}

// The fit settings share out what the dead space on both sides leaves: a viewport 860 wide with 30
// pixels of dead space shows a 210 mm page at 800 / 210 = 3.81 pixels per mm. At 100 per cent and
// 96 dpi the scale is 96 / 25.4 = 3.78. The minimum of 1 keeps the scale positive in a tiny
// viewport.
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
  // A page 1123 pixels high with 30 of dead space needs 1183; in a viewport of 600 the maximum is
  // 583. verticalRange() adds the client height back to get 1183.
  v->setRange(0, std::max(0, contentH - viewport()->height()));
  v->setPageStep(viewport()->height());
  h->setRange(0, std::max(0, contentW - viewport()->width()));
  h->setPageStep(viewport()->width());
}

bool PageViewer::print() {
  if (!document_) {
    if (!report_) return false;
    // A document just for this print run; the viewer still has no pages afterwards.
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
  // At least one pixel each way, since a QImage of size zero is null and cannot be painted on.
  QImage image(std::max(1, static_cast<int>(std::ceil(page.width * scale))),
               std::max(1, static_cast<int>(std::ceil(page.height * scale))), QImage::Format_RGB32);
  image.fill(pageColor_);
  QPainter p(&image);
  painter_->paint(p, page, QPointF(0, 0), scale);
  return image;
}

// Goes negative as the page is scrolled. Only x is centred: a page 400 wide in a viewport of 1000
// starts at 300. zoomAround() inverts the scrolled form, so the two must change together.
QPointF PageViewer::pageOrigin() const {
  const double width = pageSizeMm().width() * pixelsPerMm();
  double x = deadSpace_ - horizontalScrollBar()->value();
  // A page narrower than the client is centred.
  if (width + 2 * deadSpace_ < viewport()->width()) x = (viewport()->width() - width) / 2;
  return QPointF(x, deadSpace_ - verticalScrollBar()->value());
}

void PageViewer::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), background_);
  if (current_ < 0 || !document_) return;
  const Page& page = document_->page(current_);
  const double ppm = pixelsPerMm();
  double scale = ppm / 1000.0;
  QRectF rect(pageOrigin(), QSizeF(page.width * scale, page.height * scale));
  p.fillRect(rect.translated(3, 3), QColor(0, 0, 0, 90));
  p.fillRect(rect, pageColor_);
  // Clipping starts after the shadow, which lies partly outside the page; from here on, items and
  // hit boxes are cut at the page's edge.
  p.setClipRect(rect);
  painter_->paint(p, page, rect.topLeft(), scale);
  // The find text's hits over the text, the current one outlined.
  for (const FindHit& hit : pageHits()) {
    QRectF box(rect.topLeft() + hit.boxMm.topLeft() * ppm, hit.boxMm.size() * ppm);
    bool current = currentHit_ && currentHit_->page == hit.page && currentHit_->item == hit.item &&
                   currentHit_->start == hit.start;
    p.fillRect(box, current ? QColor(255, 140, 0, 120) : QColor(255, 230, 0, 110));
    if (current) {
      p.setPen(QPen(QColor(220, 90, 0), 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawRect(box);
    }
  }
}

// Fine-grained wheels send parts of a notch, so travel is summed: three events of 40 make one zoom
// step, while a single 300 makes two and leaves 60 for later.
void PageViewer::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (event->modifiers() & Qt::ControlModifier) {
    wheelZoom_ += delta;
    while (std::abs(wheelZoom_) >= kWheelNotch) {
      zoomAround(event->position(), wheelZoom_ > 0);
      wheelZoom_ += wheelZoom_ > 0 ? -kWheelNotch : kWheelNotch;
    }
    event->accept();
    return;
  }
  QScrollBar* v = verticalScrollBar();
  // When the whole page fits, minimum and maximum are equal, so the wheel pushes past an end in
  // either direction at once.
  const bool pastBottom = delta < 0 && v->value() >= v->maximum();
  const bool pastTop = delta > 0 && v->value() <= v->minimum();
  if (!document_ || !(pastBottom || pastTop)) {
    // Travel that scrolls does not count towards turning the page.
    wheelPageTurn_ = 0;
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  // A whole notch against the end of the page turns it.
  wheelPageTurn_ += delta;
  event->accept();
  if (std::abs(wheelPageTurn_) < kWheelNotch) return;
  // The rest is dropped, so even one large movement turns a single page.
  wheelPageTurn_ = 0;
  const int from = absolutePageNo();
  if (pastBottom) {
    nextPage();
  } else {
    priorPage();
    // showPage() put the new page at its top; going backwards, reading continues at the bottom. On
    // the first page nothing turned, and the position is left alone.
    if (absolutePageNo() != from) v->setValue(v->maximum());
  }
}

// One zoom step, keeping the point of the page under the pointer in place.
void PageViewer::zoomAround(QPointF at, bool in) {
  const double ppm = pixelsPerMm();
  // Taken from the actual scale, not percentage_, so stepping also starts correctly from a fit
  // setting. The margin of 0.5 below keeps a rounded 99.99 from choosing 100 again; from 110, in
  // gives 125 and out gives 100.
  const double percent = ppm * 25.4 / logicalDpiX() * 100.0;
  int target = percentage_;
  if (in) {
    target = kZoomSteps[std::size(kZoomSteps) - 1];
    for (int step : kZoomSteps)
      if (step > percent + 0.5) {
        target = step;
        break;
      }
  } else {
    target = kZoomSteps[0];
    // The steps ascend, so the last match is the largest one below the present zoom.
    for (int step : kZoomSteps)
      if (step < percent - 0.5) target = step;
  }
  // Must be worked out before the zoom changes, while origin and scale still belong to the old
  // view.
  const QPointF mm = (at - pageOrigin()) / ppm;
  setZoomPercentage(target);
  const double newPpm = pixelsPerMm();
  // Solves pageOrigin() for the scroll value: a point 100 mm down at 4 pixels per mm, with dead
  // space 30 and the pointer at 200, gives 30 + 400 - 200 = 230. The ranges already fit the new
  // zoom, so the bar limits the value correctly.
  verticalScrollBar()->setValue(static_cast<int>(std::lround(deadSpace_ + mm.y() * newPpm - at.y())));
  horizontalScrollBar()->setValue(static_cast<int>(std::lround(deadSpace_ + mm.x() * newPpm - at.x())));
  emit zoomChanged();
}

void PageViewer::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The fit settings depend on the viewport's size, and so do the page steps and maxima.
  updateScrollBars();
}

// The page's position is read from the bars at each paint, so scrolling needs just a repaint.
void PageViewer::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace report
