#pragma once
// The page viewer: shows one page of a report (or of an archive) at a time
// with a zoom setting, scroll bars and a status text. Pages are generated
// when they are first asked for and kept in the page cache, so the first
// page shows at once however large the report. Errors of the generation
// reach the caller of the operation that needed the page.
//
// The mouse wheel scrolls the page and, at its top or bottom, turns to the
// previous or next page; Ctrl+wheel zooms in and out around the pointer.
//
// Finding text (for a find bar): find() searches the pages' texts from the
// hit shown (or the top of the page shown) forwards or backwards, wrapping
// round the report once and generating the pages still missing as it goes;
// it shows the hit it finds. Matching ignores letter case and accents (see
// TextSearch.h). Every hit of the find text on the page shown is
// highlighted, the current one marked more strongly.
#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace report {

class FontSet;
class PagePainter;
class Report;
class TextMatcher;
struct TextOccurrence;
class ViewerDocument;

class PageViewer : public QAbstractScrollArea {
  Q_OBJECT
  // Readable through Qt's meta-object system, for a host that drives the
  // module's windows without its classes.
  Q_PROPERTY(bool hasPages READ hasPages)
 public:
  enum class ZoomSetting { PageWidth, WholePage, Percentage };

  explicit PageViewer(QWidget* parent = nullptr);
  ~PageViewer() override;

  Report* report() const { return report_; }
  // Sets the report to show; pages shown so far are dropped.
  void setReport(Report* report);
  // Generates the report's pages into the viewer, showing the first; a new
  // generation each time (report events included).
  void generate();
  // Shows the pages of an archive file; platform::Error for a bad file.
  void openArchive(const QString& path);
  bool hasPages() const;

  void firstPage();
  void priorPage();
  void nextPage();
  // Generates every page still missing.
  void lastPage();
  // Absolute page number from 1; numbers outside the pages go to the first
  // or the last page.
  void gotoPage(int pageNo);
  // The page shown, from 1; 0 when there is none.
  int absolutePageNo() const { return current_ + 1; }
  // Pages known so far (all of them once counted), and whether that is all
  // of them.
  int pageCount() const;
  bool pageCountKnown() const;
  // Counts up to `pages` more pages, leaving the page shown (a window counts
  // the pages while the user reads); true once the number of pages is
  // known, when the status says how many there are. The count keeps no
  // pages (see ReportDocument); the pages shown are still generated as they
  // are asked for. Errors of the generation propagate.
  bool generateAhead(int pages);
  QString status() const { return status_; }

  ZoomSetting zoomSetting() const { return zoom_; }
  void setZoomSetting(ZoomSetting zoom);
  int zoomPercentage() const { return percentage_; }
  // Switches to the percentage setting.
  void setZoomPercentage(int percentage);
  // Device pixels per millimetre at the current zoom.
  double pixelsPerMm() const;

  // The print dialog, then printing as chosen: the report is generated
  // again for it; an archive prints its pages. False when cancelled.
  bool print();

  QColor backgroundColor() const { return background_; }
  void setBackgroundColor(const QColor& c);
  QColor pageColor() const { return pageColor_; }
  void setPageColor(const QColor& c);
  // Space around the page, in pixels.
  int deadSpace() const { return deadSpace_; }
  void setDeadSpace(int pixels);

  // The scroll box: positions and ranges in pixels. The range is the height
  // (width) of the page with its surrounding space, at least the client's;
  // the position runs from 0 to range minus client height (width).
  int verticalPosition() const;
  void setVerticalPosition(int position);
  int verticalRange() const;
  int verticalLineIncrement() const;
  int horizontalPosition() const;
  void setHorizontalPosition(int position);
  int horizontalRange() const;
  int horizontalLineIncrement() const;
  int clientHeight() const;
  int clientWidth() const;

  // The page shown, drawn at the current zoom (for printing previews and tests).
  QImage renderCurrentPage() const;

  // One occurrence of the find text.
  struct FindHit {
    int page = 0;    // absolute page number, from 1
    int item = -1;   // the text item: its index in the page's items
    int start = 0;   // the matched characters of the item's text
    int length = 0;
    QRectF boxMm;    // where they stand, millimetres from the page's top left corner
  };
  // Told the page being searched (from 1) and the pages known so far, about
  // every `progressIntervalMs` while a search runs (not at all for a quick
  // one); returning false stops the search (find then returns nothing). The
  // viewer leaves its status text alone while it searches: the window shows
  // the progress it is told here.
  using FindProgress = std::function<bool(int page, int pagesKnown, bool allKnown)>;
  // The next (previous) hit of the text, shown; nothing when the text is
  // nowhere in the report, and the page shown stays. Searches the pages of
  // a generated report or an archive (nothing before generate()). Errors of
  // the generation propagate. An empty text finds nothing.
  std::optional<FindHit> find(const QString& text, bool backwards = false, const FindProgress& progress = {},
                              int progressIntervalMs = 100);
  // The text whose hits are highlighted (find sets it); empty for none.
  void setFindText(const QString& text);
  QString findText() const;
  // The hits of the find text on the page shown.
  std::vector<FindHit> pageHits() const;
  // Goes to the hit's page, scrolls the hit into view and marks it.
  void showHit(const FindHit& hit);
  const std::optional<FindHit>& currentHit() const { return currentHit_; }

 signals:
  void pageChanged();
  void statusChanged();
  // The zoom changed through the mouse wheel.
  void zoomChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void showPage(int index);
  // The page's top left corner in the viewport.
  QPointF pageOrigin() const;
  void zoomAround(QPointF viewportPoint, bool in);
  FindHit hitOf(int index, const TextOccurrence& occurrence) const;
  std::optional<FindHit> search(bool backwards, const FindProgress& progress, int intervalMs);
  void updateStatus();
  void setStatus(const QString& text);
  void updateScrollBars();
  QSizeF pageSizeMm() const;

  Report* report_ = nullptr;
  std::unique_ptr<ViewerDocument> document_;
  std::unique_ptr<FontSet> fonts_;
  std::unique_ptr<PagePainter> painter_;
  int current_ = -1;
  QString status_;
  ZoomSetting zoom_ = ZoomSetting::PageWidth;
  int percentage_ = 100;
  QColor background_;
  QColor pageColor_;
  int deadSpace_ = 30;
  int wheelPageTurn_ = 0;  // wheel travel pushing past the page's top or bottom
  int wheelZoom_ = 0;      // Ctrl+wheel travel not yet turned into a zoom step
  QString findText_;
  std::unique_ptr<TextMatcher> matcher_;
  std::optional<FindHit> currentHit_;
  mutable int pageHitsOf_ = -1;  // the page whose hits pageHits_ holds
  mutable std::vector<FindHit> pageHits_;
};

}  // namespace report
