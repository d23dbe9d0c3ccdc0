/*
 * Draws and drives the grid's two headers. Both paint their cells as raised panels. TitleHeader
 * moves columns with either mouse button by handing right-button events to QHeaderView as
 * left-button ones. IndicatorHeader paints each row's glyph and reports presses as rows, without
 * the header's own press handling.
 */
#include "adjust/grid_headers.h"

#include <qdrawutil.h>

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "adjust/scaled_pixels.h"

namespace {

void DrawRaisedCell(QPainter& painter, const QRect& rect, const QPalette& palette) {
  // Not sunken, with a one-pixel bevel, filled with the button colour.
  qDrawShadePanel(&painter, rect, palette, false, 1, &palette.brush(QPalette::Button));
}

}  // namespace

// ---- TitleHeader -----------------------------------------------------------------------------

TitleHeader::TitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsMovable(true);
  // Not clickable, so a press neither sorts nor selects; with no focus, the grid keeps the
  // keyboard.
  setSectionsClickable(false);
  setHighlightSections(false);
  setFocusPolicy(Qt::NoFocus);
}

void TitleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  DrawRaisedCell(*painter, rect, palette());
  const QString title = model() ? model()->headerData(logicalIndex, orientation()).toString() : "";
  painter->save();
  painter->setPen(palette().color(QPalette::WindowText));
  // The clip keeps the text off the one-pixel bevel, and the 2-pixel inset spaces it from the
  // cell's edges.
  painter->setClipRect(rect.adjusted(1, 1, -1, -1));
  painter->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
  painter->restore();
}

QMouseEvent TitleHeader::AsLeftButton(const QMouseEvent& event) {
  const Qt::MouseButton button =
      event.button() == Qt::RightButton ? Qt::LeftButton : event.button();
  Qt::MouseButtons buttons = event.buttons();
  // Both the button that changed and the mask of held buttons are translated, so press, moves and
  // release read as one left-button drag.
  if (buttons & Qt::RightButton) buttons = (buttons & ~Qt::RightButton) | Qt::LeftButton;
  return QMouseEvent(event.type(), event.position(), event.scenePosition(), event.globalPosition(),
                     button, buttons, event.modifiers());
}

void TitleHeader::mousePressEvent(QMouseEvent* event) {
  emit pressed();
  // Remembered from the press, so that the later moves and the release of the same drag are
  // translated too.
  right_drag_ = event->button() == Qt::RightButton;
  if (!right_drag_) return QHeaderView::mousePressEvent(event);
  QMouseEvent left = AsLeftButton(*event);
  QHeaderView::mousePressEvent(&left);
}

void TitleHeader::mouseMoveEvent(QMouseEvent* event) {
  if (!right_drag_) return QHeaderView::mouseMoveEvent(event);
  QMouseEvent left = AsLeftButton(*event);
  QHeaderView::mouseMoveEvent(&left);
}

void TitleHeader::mouseReleaseEvent(QMouseEvent* event) {
  // Only the right button's release ends a right drag; any other release in between is passed on
  // untranslated.
  if (!right_drag_ || event->button() != Qt::RightButton) {
    return QHeaderView::mouseReleaseEvent(event);
  }
  right_drag_ = false;
  QMouseEvent left = AsLeftButton(*event);
  QHeaderView::mouseReleaseEvent(&left);
}

void TitleHeader::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click on a boundary would fit the column to its contents; titles do nothing.
  event->accept();
}

// ---- IndicatorHeader -------------------------------------------------------------------------

IndicatorHeader::IndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
  setSectionsClickable(false);
  setSectionResizeMode(QHeaderView::Fixed);
  setHighlightSections(false);
  setFocusPolicy(Qt::NoFocus);
}

QSize IndicatorHeader::sizeHint() const {
  QSize size = QHeaderView::sizeHint();
  // Only the width is replaced, with kWidth scaled from 96 dpi; the height stays the base's.
  size.setWidth(ScaledPixels(*this, kWidth));
  return size;
}

void IndicatorHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  DrawRaisedCell(*painter, rect, palette());
  if (!model()) return;
  const QPixmap glyph =
      model()->headerData(logicalIndex, orientation(), Qt::DecorationRole).value<QPixmap>();
  // A row without a glyph keeps just its raised cell.
  if (glyph.isNull()) return;
  const QRect centred = QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, glyph.size(), rect);
  painter->drawPixmap(centred.topLeft(), glyph);
}

void IndicatorHeader::mousePressEvent(QMouseEvent* event) {
  // logicalIndexAt gives -1 below the last row, which is passed on as is; the base handler is not
  // called, so nothing is selected.
  const int row = logicalIndexAt(event->position().toPoint());
  emit rowPressed(row);
  event->accept();
}
