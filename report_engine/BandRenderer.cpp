/*
 * Turns the visible components of a band into texts, pictures, lines and rectangles on a page,
 * placing each box relative to the origin the caller passes. Positions and sizes are in
 * micrometres, of which a point has 25400/72, about 352.8. Text takes the longest path: the
 * component supplies its string from the context, the font face measures it, and then the box is
 * resized, the font shrunk or the string cut by fitText before the page gets it.
 */
#include "report_engine/BandRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace report {
namespace {
Micro round(double v) { return static_cast<Micro>(std::lround(v)); }
}  // namespace

// Places the whole text against the box as the alignment asks, then keeps the code points that
// overlap the box. Four characters 2000 wide, right aligned in a box of 5000, start at -3000: the
// first ends at -1000 and is dropped, the second straddles the left edge and stays, so three
// remain.
QStringView fitText(FontFace& face, double sizePt, QStringView text, Alignment align, double maxMicro) {
  const double scale = sizePt / face.unitsPerEm() * (25400.0 / 72.0);
  // Code point boundaries (UTF-16 offsets) and widths.
  std::vector<int> ends;
  std::vector<double> widths;
  int offset = 0;
  forEachCodePoint(text, [&](char32_t c) {
    offset += c >= 0x10000 ? 2 : 1;
    ends.push_back(offset);
    widths.push_back(face.glyph(c).advance * scale);
  });
  double total = 0;
  for (double w : widths) total += w;
  // Where the whole text would start against the box's left edge, and the
  // code points [first, last) that would overlap the box from there.
  double start = 0;
  if (align == Alignment::Right) start = maxMicro - total;
  else if (align == Alignment::Center) start = (maxMicro - total) / 2;
  const int n = static_cast<int>(widths.size());
  int first = 0, last = 0;
  double at = start;
  for (int i = 0; i < n; ++i) {
    const double end = at + widths[i];
    // A code point must reach more than half a micrometre into the box to count, so rounding noise
    // in the added widths cannot let one in at an edge.
    if (end <= 0.5) first = i + 1;      // wholly left of the box
    if (at < maxMicro - 0.5) last = i + 1;  // starts inside the box
    at = end;
  }
  // Keeps the range from running backwards: mid() takes a negative length as everything up to the
  // end.
  if (last < first) last = first;
  int from = first == 0 ? 0 : ends[first - 1];
  int to = last == 0 ? 0 : ends[last - 1];
  return text.mid(from, to - from);
}

void BandRenderer::render(const Band& band, Page& page, Micro originX, Micro originY, const RenderContext& context) {
  for (const auto& ptr : band.components()) {
    const Component& c = *ptr;
    if (!c.visible()) continue;
    switch (c.kind()) {
      case ComponentKind::Label:
      case ComponentKind::DataText:
      case ComponentKind::Sum:
      case ComponentKind::SystemValue:
        renderText(static_cast<const TextComponent&>(c), page, originX, originY, context);
        break;
      case ComponentKind::Image:
        renderImage(static_cast<const ImageBox&>(c), page, originX, originY);
        break;
      case ComponentKind::Line:
        renderLine(static_cast<const LineShape&>(c), page, originX, originY);
        break;
      case ComponentKind::Shape: {
        const auto& s = static_cast<const RectShape&>(c);
        const RectMm& b = s.bounds();
        page.addRect(originX + fromMm(b.left), originY + fromMm(b.top), fromMm(b.width), fromMm(b.height),
                     s.filled(), s.fillColor(), s.outlineWidthPt(), s.outlineColor());
        break;
      }
      case ComponentKind::SubReport:
        break;  // sections print on pages of their own
    }
  }
}

void BandRenderer::renderText(const TextComponent& c, Page& page, Micro ox, Micro oy, const RenderContext& context) {
  const QString text = c.text(context);
  const FontSpec& font = c.font();
  const RectMm& b = c.bounds();
  Micro x = ox + fromMm(b.left);
  Micro y = oy + fromMm(b.top);
  Micro w = fromMm(b.width);
  Micro h = fromMm(b.height);
  QStringView shown = text;
  FontFace& face = fonts_.face(font);
  const double scale = font.sizePt / face.unitsPerEm() * (25400.0 / 72.0);
  double width = static_cast<double>(face.advanceSum(shown)) * scale;
  if (c.autoSize()) {
    // Right-aligned text 15000 wide in a box of 20000 moves x by 5000. Text wider than the box
    // makes the difference negative and moves x left, so the right edge or centre still holds.
    Micro fitted = round(width);
    if (c.alignment() == Alignment::Right) x += w - fitted;
    else if (c.alignment() == Alignment::Center) x += (w - fitted) / 2;
    w = fitted;
  } else if (width > w + 0.5 && c.printsValue(context)) {
    // A value is never cut: it prints whole, in the font shrunk (to a
    // hundredth of a point, as archives keep sizes) until it fits the box,
    // on the baseline it would have had.
    if (!c.transparent()) page.addRect(x, y, w, h, true, c.background(), 0, 0);
    FontSpec shrunk = font;
    // Rounding down keeps the text inside the box: 9 pt text 23000 wide in a box of 20000 gives
    // 7.826, so 7.82 pt and a width of about 19984. The lower limit keeps the size above zero for
    // a box without width.
    shrunk.sizePt = std::max(0.01, std::floor(font.sizePt * w / width * 100) / 100);
    // A smaller font has a smaller ascent, so the top moves down by the difference; the height
    // passed below loses the same amount, which holds the bottom edge.
    const Micro lower = round((font.sizePt - shrunk.sizePt) * face.ascender() / face.unitsPerEm() * (25400.0 / 72.0));
    width *= shrunk.sizePt / font.sizePt;
    page.addText(page.fontIndex(shrunk), c.alignment(), x, y + lower, w, h - lower, round(width), shown);
    return;
  } else if (width > w + 0.5) {
    shown = fitText(face, font.sizePt, shown, c.alignment(), w);
    // Measured again because dropped code points no longer count. The result can still exceed w,
    // by the hidden parts of code points at the edges.
    width = static_cast<double>(face.advanceSum(shown)) * scale;
  }
  if (!c.transparent()) page.addRect(x, y, w, h, true, c.background(), 0, 0);
  // Comes after the fill, so an empty text still gets its background.
  if (shown.isEmpty()) return;
  page.addText(page.fontIndex(font), c.alignment(), x, y, w, h, round(width), shown);
}

void BandRenderer::renderImage(const ImageBox& c, Page& page, Micro ox, Micro oy) {
  const QImage& image = c.image();
  if (image.isNull() || image.width() == 0 || image.height() == 0) return;
  const RectMm& b = c.bounds();
  double bw = b.width * 1000.0, bh = b.height * 1000.0;
  double dw, dh;
  if (c.stretch() && !c.keepAspectRatio()) {
    dw = bw;
    dh = bh;
  } else {
    if (c.stretch()) {
      dw = image.width();
      dh = image.height();
    } else {
      dw = image.width() * 25400.0 / 96.0;
      dh = image.height() * 25400.0 / 96.0;
    }
    // Unstretched, 200 by 100 pixels come to 52917 by 26458; a box of 40 by 30 mm gives a scale of
    // 0.756 and a picture of 40000 by 20000. The 1.0 stops a small picture from being enlarged.
    double scale = c.stretch() ? std::min(bw / dw, bh / dh) : std::min({1.0, bw / dw, bh / dh});
    dw *= scale;
    dh *= scale;
  }
  double x = ox + b.left * 1000.0, y = oy + b.top * 1000.0;
  if (c.center()) {
    x += (bw - dw) / 2;
    y += (bh - dh) / 2;
  }
  page.addImage(page.imageIndex(image.cacheKey(), image), round(x), round(y), round(dw), round(dh));
}

void BandRenderer::renderLine(const LineShape& c, Page& page, Micro ox, Micro oy) {
  const RectMm& b = c.bounds();
  Micro x = ox + fromMm(b.left), y = oy + fromMm(b.top), w = fromMm(b.width), h = fromMm(b.height);
  // Half the weight, by which the line moves inward so that a stroke centred on it stays within
  // the box: about 132 for 0.75 pt.
  Micro half = fromPoints(c.weightPt()) / 2;
  switch (c.position()) {
    case LinePosition::Top: page.addLine(x, y + half, x + w, y + half, c.weightPt(), c.color()); break;
    case LinePosition::Bottom: page.addLine(x, y + h - half, x + w, y + h - half, c.weightPt(), c.color()); break;
    case LinePosition::Left: page.addLine(x + half, y, x + half, y + h, c.weightPt(), c.color()); break;
    case LinePosition::Right: page.addLine(x + w - half, y, x + w - half, y + h, c.weightPt(), c.color()); break;
  }
}

}  // namespace report
