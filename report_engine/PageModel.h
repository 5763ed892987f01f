#pragma once
// A generated page: what is drawn where, in micrometres from the page's top
// left corner, in drawing order. Painters (screen, printer, PDF, archive)
// draw pages; they never see the report definition.
#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

#include "report_engine/Components.h"
#include "report_engine/FontSpec.h"
#include "report_engine/Geometry.h"

namespace report {

enum class ItemKind : std::uint8_t { Text, Line, Rect, Image };

struct Item {
  ItemKind kind = ItemKind::Text;
  Alignment align = Alignment::Left;  // text: within the box
  std::uint16_t style = 0;            // text: index in Page::fonts; image: index in Page::images
  Micro x = 0, y = 0, w = 0, h = 0;   // the box; a line runs from (x, y) to (x + w, y + h)
  Micro textWidth = 0;                // text: width of the laid-out text
  std::uint32_t textStart = 0;        // text: its range in Page::text
  std::uint32_t textLength = 0;
  QRgb pen = 0;                       // line colour; rectangle outline colour
  QRgb fill = 0;                      // rectangle fill colour
  std::uint16_t penWidth = 0;         // hundredths of a point; 0 draws no outline
  bool filled = false;                // rectangle

  // Left edge of the text as drawn.
  Micro textLeft() const {
    switch (align) {
      case Alignment::Left: return x;
      case Alignment::Right: return x + w - textWidth;
      case Alignment::Center: return x + (w - textWidth) / 2;
    }
    return x;
  }
  friend bool operator==(const Item&, const Item&) = default;
};

struct PageImage {
  std::uint64_t key = 0;  // the same picture has the same key on every page
  QImage image;
};

// An outline (bookmark) entry that points at a place on its page.
struct OutlineEntry {
  QString title;
  int level = 0;
  Micro y = 0;
  friend bool operator==(const OutlineEntry&, const OutlineEntry&) = default;
};

struct Page {
  Micro width = 0;
  Micro height = 0;
  int pageNumber = 1;  // within its report or section, from 1
  int section = 0;     // 0 = the main report; n = the n-th section printed
  // Not 0: the pages of one generation that carry the same number draw
  // exactly the same (the pages of a repeated section), so a sink may take
  // what it made of the first for the others. 0: not known. Not part of
  // the page's content (pages compare equal without it; files keep none).
  std::uint64_t drawing = 0;
  std::vector<FontSpec> fonts;
  std::vector<PageImage> images;
  // Shared between copies until one of them changes (as the text is): a
  // page handed to another thread, or kept for a repeated section, is
  // copied without copying what it draws.
  QList<Item> items;
  QString text;
  std::vector<OutlineEntry> outline;

  QStringView textOf(const Item& item) const {
    return QStringView(text).mid(item.textStart, item.textLength);
  }
  // Every text of the page in drawing order (for tests and searches).
  QStringList texts() const;

  std::uint16_t fontIndex(const FontSpec& font);
  std::uint16_t imageIndex(std::uint64_t key, const QImage& image);
  Item& addText(std::uint16_t font, Alignment align, Micro x, Micro y, Micro w, Micro h, Micro textWidth,
                QStringView text);
  void addLine(Micro x1, Micro y1, Micro x2, Micro y2, double widthPt, QRgb color);
  void addRect(Micro x, Micro y, Micro w, Micro h, bool filled, QRgb fill, double outlinePt, QRgb outline);
  void addImage(std::uint16_t image, Micro x, Micro y, Micro w, Micro h);
  // Empties the page, keeping its storage.
  void clear();

  friend bool operator==(const Page& a, const Page& b);
};

std::uint16_t penWidthFromPoints(double pt);
inline double penWidthPoints(std::uint16_t w) { return w / 100.0; }

}  // namespace report
