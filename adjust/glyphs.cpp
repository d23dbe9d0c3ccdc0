/*
 * Draws each glyph with a QPainter into a fresh transparent pixmap, at fixed pixel coordinates.
 * Glyphs from kBrowse onward in the enum are indicator glyphs, 6 wide; the rest are 11 wide, and
 * all are 11 high.
 */
#include "adjust/glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A triangle across the full height of `height` pixels from the base at `baseX` to the tip at
// `tipX`.
QPainterPath Triangle(double baseX, double tipX, double top, double bottom) {
  // The base is the vertical edge at baseX from top to bottom, and the tip sits at tipX halfway
  // down. A tip left of the base points left, as with Triangle(7, 2, 1, 10) for kPrior.
  QPainterPath path;
  path.moveTo(baseX, top);
  path.lineTo(tipX, (top + bottom) / 2);
  path.lineTo(baseX, bottom);
  path.closeSubpath();
  return path;
}

}  // namespace

QPixmap GlyphPixmap(Glyph glyph) {
  if (glyph == Glyph::kNone) return {};
  // This depends on enum order: kBrowse, kEdit, kInsert and kSearch are the last four.
  const bool indicator = glyph >= Glyph::kBrowse;
  QPixmap pixmap(indicator ? 6 : 11, 11);
  // A new pixmap's contents are undefined, so it is cleared first.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  const QColor ink = Qt::black;
  p.setPen(ink);
  switch (glyph) {
    case Glyph::kFirst:
      p.fillRect(1, 1, 2, 9, ink);
      p.fillPath(Triangle(8, 3, 1, 10), ink);
      break;
    case Glyph::kPrior:
      p.fillPath(Triangle(7, 2, 1, 10), ink);
      break;
    case Glyph::kNext:
      p.fillPath(Triangle(4, 9, 1, 10), ink);
      break;
    case Glyph::kLast:
      p.fillPath(Triangle(3, 8, 1, 10), ink);
      p.fillRect(8, 1, 2, 9, ink);
      break;
    case Glyph::kPlus:
      p.fillRect(4, 1, 3, 9, ink);
      p.fillRect(1, 4, 9, 3, ink);
      break;
    case Glyph::kMinus:
      p.fillRect(1, 4, 9, 3, ink);
      break;
    case Glyph::kCross:
      p.setPen(QPen(ink, 2));
      p.drawLine(2, 2, 9, 9);
      p.drawLine(9, 2, 2, 9);
      break;
    case Glyph::kDropDown:
      p.setBrush(ink);
      // The base is 7 pixels wide along y = 4 and narrows to the point (5.5, 8).
      p.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(9, 4), QPointF(5.5, 8)}));
      break;
    case Glyph::kBrowse:
      p.fillPath(Triangle(1, 5, 2, 9), ink);
      break;
    case Glyph::kEdit:
      p.drawLines(QList<QLine>{QLine(3, 1, 3, 9), QLine(1, 0, 2, 0), QLine(4, 0, 5, 0),
                               QLine(1, 10, 2, 10), QLine(4, 10, 5, 10)});
      break;
    case Glyph::kInsert:
      p.drawLines(
          QList<QLine>{QLine(3, 2, 3, 8), QLine(1, 5, 5, 5), QLine(1, 3, 5, 7), QLine(1, 7, 5, 3)});
      break;
    case Glyph::kSearch:
      // The yellow fills the whole 6 by 11 pixmap; the triangle is then outlined, not filled.
      p.fillRect(pixmap.rect(), QColor(255, 255, 0));
      p.drawPath(Triangle(1, 5, 2, 9));
      break;
    case Glyph::kNone:
      break;
  }
  return pixmap;
}
