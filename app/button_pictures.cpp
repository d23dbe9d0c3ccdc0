/*
 * Paints the command-button pictures at the shared button size on transparent pixmaps, with
 * antialiasing. Each picture starts from BlankPicture and is drawn with a painter of its own.
 * OnCircle and DrawArcArrow turn angles into points and arcs for the run picture's two arrows.
 */
#include "app/button_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

QPixmap BlankPicture() {
  QPixmap picture(kButtonPictureWidth, kButtonPictureHeight);
  picture.fill(Qt::transparent);
  return picture;
}

// Angles run counter-clockwise from the positive x axis, and y is subtracted because screen y
// grows downward. Example: 90 degrees at radius 10 gives the point 10 pixels straight above the
// centre.
QPointF OnCircle(QPointF centre, qreal radius, qreal degrees) {
  const qreal a = qDegreesToRadians(degrees);
  return {centre.x() + radius * qCos(a), centre.y() - radius * qSin(a)};
}

// An arc of the circle from `startDeg` sweeping `sweepDeg` (counter-clockwise when positive),
// ending in an arrow head that points along the sweep.
void DrawArcArrow(QPainter& p, QPointF centre, qreal radius, qreal startDeg, qreal sweepDeg) {
  // The circle's bounding square is what arcMoveTo and arcTo take. Moving to the start angle first
  // keeps a line from being drawn from the path's origin.
  const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  QPainterPath arc;
  arc.arcMoveTo(box, startDeg);
  arc.arcTo(box, startDeg, sweepDeg);
  p.setPen(QPen(QColor(0, 128, 0), 3.2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(arc);

  // The tip lies 16 degrees past the arc's end along the sweep, and the base lies 2 degrees before
  // the end, 5 pixels inside and outside the circle. Example: start 100 with sweep 140 ends at
  // 240, so the tip is at 256 and the base at 238.
  const qreal endDeg = startDeg + sweepDeg;
  const qreal direction = sweepDeg > 0 ? 1 : -1;
  const QPointF tip = OnCircle(centre, radius, endDeg + direction * 16);
  const QPointF outer = OnCircle(centre, radius + 5, endDeg - direction * 2);
  const QPointF inner = OnCircle(centre, radius - 5, endDeg - direction * 2);
  QPainterPath head;
  head.moveTo(tip);
  head.lineTo(outer);
  head.lineTo(inner);
  head.closeSubpath();
  p.setPen(QPen(QColor(0, 100, 0), 1));
  p.setBrush(QColor(0, 160, 0));
  p.drawPath(head);
}

}  // namespace

QPixmap RunPicture() {
  QPixmap picture = BlankPicture();
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(kButtonPictureWidth / 2.0, kButtonPictureHeight / 2.0);
  const qreal radius = 10.5;
  // The two arcs lie half a turn apart, covering 100..240 and 280..420 degrees. This leaves two
  // 40-degree gaps, into which the arrow heads reach.
  DrawArcArrow(p, centre, radius, 100, 140);
  DrawArcArrow(p, centre, radius, 280, 140);
  return picture;
}

QPixmap CancelPicture() {
  QPixmap picture = BlankPicture();
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal cx = kButtonPictureWidth / 2.0;
  const qreal cy = kButtonPictureHeight / 2.0;
  const qreal half = 10;
  // Each stroke is drawn wide in dark red first and then narrower in bright red, so the cross gets
  // a dark outline.
  p.setPen(QPen(QColor(128, 0, 0), 7, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(cx - half, cy - half), QPointF(cx + half, cy + half));
  p.drawLine(QPointF(cx + half, cy - half), QPointF(cx - half, cy + half));
  p.setPen(QPen(QColor(230, 0, 0), 4.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(cx - half, cy - half), QPointF(cx + half, cy + half));
  p.drawLine(QPointF(cx + half, cy - half), QPointF(cx - half, cy + half));
  return picture;
}

QPixmap HistoryPicture() {
  QPixmap picture = BlankPicture();
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // A 20 by 26 page, centred across and 3 pixels from the top, so its bottom lies at 29 of the 32
  // pixels.
  const QRectF page(kButtonPictureWidth / 2.0 - 10, 3, 20, 26);
  p.setPen(QPen(QColor(90, 90, 90), 1.2));
  p.setBrush(QColor(255, 255, 250));
  p.drawRect(page);
  // A 5-pixel band inside the border forms the blue heading.
  p.fillRect(QRectF(page.left() + 1, page.top() + 1, page.width() - 2, 5), QColor(30, 80, 200));
  p.setPen(QPen(QColor(30, 80, 200), 1.2));
  // Rules start 10 below the page top and repeat every 4 pixels while more than 2 pixels from the
  // bottom. With top 3 and bottom 29 they fall at 13, 17, 21 and 25.
  for (qreal y = page.top() + 10; y < page.bottom() - 2; y += 4) {
    p.drawLine(QPointF(page.left() + 3, y), QPointF(page.right() - 3, y));
  }
  return picture;
}
