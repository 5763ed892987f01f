/*
 * Paints each picture with QPainter on a new transparent pixmap. The coordinates are fixed pixels,
 * so changing a picture's size means redrawing its shapes as well.
 */
#include "forms/Glyphs.h"

#include <QPainter>
#include <QPolygon>

namespace forms {
namespace {

QPixmap blank(int w, int h) {
  QPixmap pm(w, h);
  // A new QPixmap starts with undefined pixels, so it is cleared before painting.
  pm.fill(Qt::transparent);
  return pm;
}

// x0 is the left edge of the cell. The one-pixel outline makes the body span x0 + 1 to x0 + 14,
// inside a 16-pixel cell.
void drawPrinter(QPainter& p, int x0, const QColor& body, const QColor& paper, const QColor& ink) {
  p.setPen(ink);
  p.setBrush(paper);
  p.drawRect(x0 + 4, 1, 7, 5);           // sheet going in
  p.setBrush(body);
  p.drawRect(x0 + 1, 6, 13, 6);          // body
  p.setBrush(paper);
  p.drawRect(x0 + 4, 10, 7, 4);          // sheet coming out
  // Not taken from the parameters, so the lamp is green in both cells.
  p.setPen(QColor(0, 160, 0));
  p.drawPoint(x0 + 12, 8);               // lamp
}

}  // namespace

QPixmap exitGlyph() {
  QPixmap pm = blank(29, 20);
  QPainter p(&pm);
  // Door frame and the open door.
  p.setPen(QColor(64, 64, 64));
  p.setBrush(QColor(120, 72, 24));
  p.drawRect(2, 1, 11, 17);
  p.setBrush(QColor(190, 130, 60));
  p.drawPolygon(QPolygon({QPoint(2, 1), QPoint(8, 3), QPoint(8, 19), QPoint(2, 18)}));
  p.setPen(Qt::black);
  p.drawPoint(7, 11);
  // Arrow out of the door.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 0, 0));
  p.drawRect(14, 8, 8, 4);
  p.drawPolygon(QPolygon({QPoint(21, 4), QPoint(27, 10), QPoint(21, 16)}));
  return pm;
}

QPixmap printGlyph() {
  QPixmap pm = blank(32, 16);
  QPainter p(&pm);
  drawPrinter(p, 0, QColor(192, 192, 192), Qt::white, Qt::black);
  drawPrinter(p, 16, QColor(224, 224, 224), QColor(240, 240, 240), QColor(128, 128, 128));
  return pm;
}

QPixmap pagingGlyph(PagingGlyph which) {
  QPixmap pm = blank(16, 15);
  QPainter p(&pm);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 128));
  const bool left = which == PagingGlyph::First || which == PagingGlyph::Prior;
  const bool bar = which == PagingGlyph::First || which == PagingGlyph::Last;
  // A triangle pointing left or right, with a bar at the end for first/last.
  const int tipX = left ? 3 : 12;
  const int baseX = left ? 10 : 5;
  p.drawPolygon(QPolygon({QPoint(baseX, 2), QPoint(tipX, 7), QPoint(baseX, 12)}));
  // With no pen, the bar fills exactly two columns: 1 and 2 for First, 13 and 14 for Last, just
  // beyond the tip at 3 or 12.
  if (bar) p.drawRect(left ? 1 : 13, 2, 2, 11);
  return pm;
}

}  // namespace forms
