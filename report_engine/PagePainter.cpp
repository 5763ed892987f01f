#include "report_engine/PagePainter.h"

#include <QPaintDevice>

namespace report {

QFont PagePainter::font(const FontSpec& fontSpec, double pixelsPerMicro, int dpi) {
  for (const CachedFont& c : cache_)
    if (c.scale == pixelsPerMicro && c.dpi == dpi && c.fontSpec == fontSpec) return c.font;
  QFont f(fontSpec.family);
  f.setBold(fontSpec.bold);
  f.setItalic(fontSpec.italic);
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferNoHinting);
  // The size in device pixels, expressed in points of the device.
  double pixels = fontSpec.sizePt * (25400.0 / 72.0) * pixelsPerMicro;
  f.setPointSizeF(std::max(0.1, pixels * 72.0 / dpi));
  if (cache_.size() > 32) cache_.clear();
  cache_.push_back({fontSpec, pixelsPerMicro, dpi, f});
  return f;
}

void PagePainter::paint(QPainter& painter, const Page& page, QPointF origin, double s) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
  auto px = [&](Micro v) { return v * s; };
  auto penWidth = [&](std::uint16_t w) {
    double width = penWidthPoints(w) * (25400.0 / 72.0) * s;
    return width < 1.0 ? 0.0 : width;  // thinner than a pixel: one device pixel
  };
  for (const Item& item : page.items) {
    switch (item.kind) {
      case ItemKind::Text: {
        const FontSpec& fontSpec = page.fonts[item.style];
        painter.setFont(font(fontSpec, s, dpi));
        painter.setPen(QColor::fromRgba(fontSpec.color));
        double baseline = item.y + fonts_.ascentMicro(fontSpec);
        painter.drawText(QPointF(origin.x() + px(item.textLeft()), origin.y() + baseline * s),
                         page.textOf(item).toString());
        break;
      }
      case ItemKind::Line:
        painter.setPen(QPen(QColor::fromRgba(item.pen), penWidth(item.penWidth), Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(origin.x() + px(item.x), origin.y() + px(item.y)),
                         QPointF(origin.x() + px(item.x + item.w), origin.y() + px(item.y + item.h)));
        break;
      case ItemKind::Rect:
        painter.setBrush(item.filled ? QBrush(QColor::fromRgba(item.fill)) : QBrush(Qt::NoBrush));
        if (item.penWidth) painter.setPen(QPen(QColor::fromRgba(item.pen), penWidth(item.penWidth)));
        else painter.setPen(Qt::NoPen);
        painter.drawRect(QRectF(origin.x() + px(item.x), origin.y() + px(item.y), px(item.w), px(item.h)));
        break;
      case ItemKind::Image:
        painter.drawImage(QRectF(origin.x() + px(item.x), origin.y() + px(item.y), px(item.w), px(item.h)),
                          page.images[item.style].image);
        break;
    }
  }
  painter.restore();
}

}  // namespace report
