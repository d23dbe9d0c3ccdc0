// The two headers of the adjustment grid, both drawn as raised 3D cells in the button-face
// colour.
//
// TitleHeader: the title row. Dragging the boundary between two titles resizes the column on
// its left; dragging a title with the left or the right button moves its column. Titles do not
// sort or select, and a press on them gives the grid the focus.
//
// IndicatorHeader: the row-indicator column. It shows the glyph its model serves as a row's
// decoration (the current row's only) centred in the row's cell, and a press on a row hands that
// row to the grid (which makes it current and takes the focus); rows cannot be resized or
// selected from it.
#pragma once

#include <QHeaderView>

class TitleHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit TitleHeader(QWidget* parent = nullptr);

 signals:
  // Every press, before the header acts on it.
  void pressed();

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // The header moves sections with the left button only: a right-button drag is handed to it as
  // a left-button one.
  static QMouseEvent AsLeftButton(const QMouseEvent& event);
  bool right_drag_ = false;
};

class IndicatorHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit IndicatorHeader(QWidget* parent = nullptr);

  // Pixels of the indicator column at 96 dpi.
  static constexpr int kWidth = 11;

  QSize sizeHint() const override;

 signals:
  // A press on `row` (-1 below the rows).
  void rowPressed(int row);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  // The press only; the header's own handling of the rest moves and resizes nothing here.
  void mousePressEvent(QMouseEvent* event) override;
};
