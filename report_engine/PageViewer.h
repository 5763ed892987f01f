#pragma once
// The page viewer: shows one page of a report (or of an archive) at a time
// with a zoom setting, scroll bars and a status text. Pages are generated
// when they are first asked for and kept in the page cache, so the first
// page shows at once however large the report. Errors of the generation
// reach the caller of the operation that needed the page.
#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>
#include <memory>

namespace report {

class FontSet;
class PagePainter;
class Report;
class ViewerDocument;

class PageViewer : public QAbstractScrollArea {
  Q_OBJECT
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
  // Pages known so far, and whether that is all of them.
  int pageCount() const;
  bool pageCountKnown() const;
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

 signals:
  void pageChanged();
  void statusChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void showPage(int index);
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
};

}  // namespace report
