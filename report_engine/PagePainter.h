#pragma once
// Draws a page with a QPainter: on the screen, on a printer or on an image.
// Texts start where the page model put them, on the baseline of the same
// font file the layout measured with.
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <vector>

#include "report_engine/FontSet.h"
#include "report_engine/PageModel.h"

namespace report {

class PagePainter {
 public:
  explicit PagePainter(FontSet& fonts) : fonts_(fonts) {}

  // `origin`: where the page's top left corner lies on the device;
  // `pixelsPerMicro`: the device's scale.
  void paint(QPainter& painter, const Page& page, QPointF origin, double pixelsPerMicro);

 private:
  QFont font(const FontSpec& fontSpec, double pixelsPerMicro, int dpi);

  struct CachedFont {
    FontSpec fontSpec;
    double scale;
    int dpi;
    QFont font;
  };
  FontSet& fonts_;
  std::vector<CachedFont> cache_;
};

}  // namespace report
