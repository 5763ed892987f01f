#include "report_engine/PagePainter.h"


namespace report {

// The font the system's font database gives for the face's family and
// style, when it is the very same file (its header, with the file's check
// sum and dates, is the same); else a null font. Such a font is shared with
// the rest of the program, and a printer's document embeds it.
QRawFont PagePainter::systemRawFont(const FontFace& face) {
  QFont font(face.familyName());
  font.setBold(face.bold());
  font.setItalic(face.italic());
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::NoFontMerging);
  QRawFont raw = QRawFont::fromFont(font);
  return raw.isValid() && raw.fontTable("head") == face.table("head") ? raw : QRawFont();
}

QRawFont PagePainter::rawFont(const FontFace& face, double pixelSize) {
  const CachedFont* base = nullptr;
  for (const CachedFont& c : cache_) {
    if (c.face != &face) continue;
    if (c.pixelSize == pixelSize) return c.font;
    base = &c;
  }
  QRawFont font = base ? base->font : systemRawFont(face);
  // Else loaded from the file's bytes: on a printer its glyphs then print
  // as outlines.
  if (!font.isValid()) font = QRawFont(face.fileData(), pixelSize, QFont::PreferNoHinting);
  font.setPixelSize(pixelSize);
  if (cache_.size() > 32) cache_.clear();
  cache_.push_back({&face, pixelSize, font});
  return font;
}

std::vector<QGlyphRun> PagePainter::glyphRuns(const Page& page, const Item& item, QPointF origin, double s) {
  const FontSpec& fontSpec = page.fonts[item.style];
  const FontFace& face = fonts_.face(fontSpec);
  const double pixelSize = fontSpec.sizePt * (25400.0 / 72.0) * s;
  const double perUnit = pixelSize / face.unitsPerEm();
  const double left = origin.x() + item.textLeft() * s;
  const double baseline = origin.y() + item.y * s + face.ascender() * perUnit;
  QList<quint32> ids[2];
  QList<QPointF> positions[2];
  std::int64_t advance = 0;
  forEachCodePoint(page.textOf(item), [&](char32_t c) {
    FontFace::Glyph g = face.glyph(c);
    ids[g.fallback] << g.id;
    positions[g.fallback] << QPointF(left + advance * perUnit, baseline);
    advance += g.advance;
  });
  std::vector<QGlyphRun> runs;
  for (int k = 0; k < 2; ++k) {
    if (ids[k].isEmpty()) continue;
    QGlyphRun run;
    run.setRawFont(rawFont(k ? *face.fallbackFace() : face, pixelSize));
    run.setGlyphIndexes(ids[k]);
    run.setPositions(positions[k]);
    runs.push_back(run);
  }
  return runs;
}

void PagePainter::paint(QPainter& painter, const Page& page, QPointF origin, double s) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  auto px = [&](Micro v) { return v * s; };
  auto penWidth = [&](std::uint16_t w) {
    double width = penWidthPoints(w) * (25400.0 / 72.0) * s;
    return width < 1.0 ? 0.0 : width;  // thinner than a pixel: one device pixel
  };
  for (const Item& item : page.items) {
    switch (item.kind) {
      case ItemKind::Text:
        painter.setPen(QColor::fromRgba(page.fonts[item.style].color));
        // A text wider than its box is cut at the box's left and right
        // edges (not above or below, where accents and descenders reach).
        if (item.textWidth > item.w) {
          painter.save();
          painter.setClipRect(QRectF(origin.x() + px(item.x), origin.y() + px(item.y) - px(item.h),
                                     px(item.w), px(item.h) * 3),
                              Qt::IntersectClip);
        }
        for (const QGlyphRun& run : glyphRuns(page, item, origin, s)) painter.drawGlyphRun(QPointF(0, 0), run);
        if (item.textWidth > item.w) painter.restore();
        break;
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
