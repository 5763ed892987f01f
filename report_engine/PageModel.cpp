/*
 * Builds up a page as a list of drawing items and compares pages. Texts, fonts and pictures are
 * kept apart from the items, which refer to them by range or index, so fontIndex() or imageIndex()
 * comes before the addText() or addImage() that uses its result. Items are appended in the order
 * of the calls, which is the order they are drawn in.
 */
#include "report_engine/PageModel.h"

#include <QStringList>
#include <cmath>

namespace report {

// 0.75 points becomes 75; results are held between 0 and 65535, which is 655.35 points.
std::uint16_t penWidthFromPoints(double pt) {
  long w = std::lround(pt * 100.0);
  return static_cast<std::uint16_t>(w < 0 ? 0 : w > 65535 ? 65535 : w);
}

QStringList Page::texts() const {
  QStringList out;
  for (const Item& i : items)
    if (i.kind == ItemKind::Text) out << textOf(i).toString();
  return out;
}

std::uint16_t Page::fontIndex(const FontSpec& font) {
  for (std::size_t i = 0; i < fonts.size(); ++i)
    if (fonts[i] == font) return static_cast<std::uint16_t>(i);
  fonts.push_back(font);
  return static_cast<std::uint16_t>(fonts.size() - 1);
}

// A known key returns the entry already there and ignores `image`; the pixels are not compared.
std::uint16_t Page::imageIndex(std::uint64_t key, const QImage& image) {
  for (std::size_t i = 0; i < images.size(); ++i)
    if (images[i].key == key) return static_cast<std::uint16_t>(i);
  images.push_back({key, image});
  return static_cast<std::uint16_t>(images.size() - 1);
}

// The returned reference lasts only until the next item is added, which may move the list's
// storage.
Item& Page::addText(std::uint16_t font, Alignment align, Micro x, Micro y, Micro w, Micro h, Micro textWidth,
                    QStringView t) {
  Item item;
  item.kind = ItemKind::Text;
  item.align = align;
  item.style = font;
  item.x = x;
  item.y = y;
  item.w = w;
  item.h = h;
  item.textWidth = textWidth;
  item.textStart = static_cast<std::uint32_t>(text.size());
  item.textLength = static_cast<std::uint32_t>(t.size());
  text.append(t);
  items.push_back(item);
  return items.back();
}

void Page::addLine(Micro x1, Micro y1, Micro x2, Micro y2, double widthPt, QRgb color) {
  Item item;
  item.kind = ItemKind::Line;
  item.x = x1;
  item.y = y1;
  // The extent is signed: a line from x 100 to x 40 gets w = -60, so that x + w is its end again.
  item.w = x2 - x1;
  item.h = y2 - y1;
  item.penWidth = penWidthFromPoints(widthPt);
  item.pen = color;
  items.push_back(item);
}

void Page::addRect(Micro x, Micro y, Micro w, Micro h, bool filled, QRgb fill, double outlinePt, QRgb outline) {
  Item item;
  item.kind = ItemKind::Rect;
  item.x = x;
  item.y = y;
  item.w = w;
  item.h = h;
  item.filled = filled;
  // Items compare field by field, so an unused colour is set to 0: two unfilled rectangles are
  // then equal whatever fill was passed.
  item.fill = filled ? fill : 0;
  item.penWidth = penWidthFromPoints(outlinePt);
  item.pen = item.penWidth ? outline : 0;
  items.push_back(item);
}

void Page::addImage(std::uint16_t image, Micro x, Micro y, Micro w, Micro h) {
  Item item;
  item.kind = ItemKind::Image;
  item.style = image;
  item.x = x;
  item.y = y;
  item.w = w;
  item.h = h;
  items.push_back(item);
}

// Size, page number, section and `drawing` keep their values. Font and image indexes obtained
// earlier no longer hold.
void Page::clear() {
  fonts.clear();
  images.clear();
  items.clear();
  text.clear();
  outline.clear();
}

bool operator==(const Page& a, const Page& b) {
  if (a.width != b.width || a.height != b.height || a.pageNumber != b.pageNumber || a.section != b.section ||
      a.fonts != b.fonts || a.items != b.items || a.text != b.text || a.outline != b.outline ||
      a.images.size() != b.images.size())
    return false;
  // Pictures compare by pixels in one common format, not by key. The counts were found equal
  // above, so b.images[i] exists.
  for (std::size_t i = 0; i < a.images.size(); ++i)
    if (a.images[i].image.convertToFormat(QImage::Format_ARGB32) !=
        b.images[i].image.convertToFormat(QImage::Format_ARGB32))
      return false;
  return true;
}

}  // namespace report
