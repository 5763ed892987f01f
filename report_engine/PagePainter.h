#pragma once
// Draws a page with a QPainter: on the screen, on a printer or on an image.
// Texts are drawn as glyph runs of the same font files, glyph for glyph at
// the positions the layout measured, so screen, printer and PDF agree. The
// glyphs come from the system's font of the same file where there is one,
// so that a printer's document embeds the font and keeps its text.
#include <QGlyphRun>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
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

  // The glyphs of a text item as painted, in device pixels: one run for the
  // stretches of each face (the font's own, then its fallback).
  std::vector<QGlyphRun> glyphRuns(const Page& page, const Item& item, QPointF origin, double pixelsPerMicro);

 private:
  QRawFont rawFont(const FontFace& face, double pixelSize);
  static QRawFont systemRawFont(const FontFace& face);

  struct CachedFont {
    const FontFace* face;
    double pixelSize;
    QRawFont font;
  };
  FontSet& fonts_;
  std::vector<CachedFont> cache_;
};

}  // namespace report
