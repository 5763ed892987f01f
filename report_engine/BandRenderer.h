#pragma once
// Lays the visible components of a band out on a page at a given origin:
// texts measured with the font files (auto-sized boxes, cut text, values
// wider than their box shrunk to fit, never cut), pictures scaled into their
// boxes, lines and rectangles. Every device draws the page this lays out, so
// screen, printer, archive and PDF show the same.
#include "report_engine/Band.h"
#include "report_engine/FontSet.h"
#include "report_engine/PageModel.h"

namespace report {

class BandRenderer {
 public:
  explicit BandRenderer(FontSet& fonts) : fonts_(fonts) {}

  void render(const Band& band, Page& page, Micro originX, Micro originY, const RenderContext& context);

 private:
  void renderText(const TextComponent& c, Page& page, Micro x, Micro y, const RenderContext& context);
  void renderImage(const ImageBox& c, Page& page, Micro x, Micro y);
  void renderLine(const LineShape& c, Page& page, Micro x, Micro y);

  FontSet& fonts_;
};

// The part of a text wider than its box that shows in the box: the code
// points that lie at least partly inside it (the start for left alignment,
// the end for right, the middle for centre). A code point cut by the box's
// edge is kept, and painters clip it there, so a field a hair too narrow
// for its value ("MG" in a 4.5 mm box) shows every character of it, cut at
// the edge, as a clipped drawing does, instead of losing the last one.
QStringView fitText(FontFace& face, double sizePt, QStringView text, Alignment align, double maxMicro);

}  // namespace report
