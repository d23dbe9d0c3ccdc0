// CellDelegate: how the adjustment grid paints its cells and edits them.
//
// A cell is painted by the toolkit as its model data says; the cell the hooks call highlighted
// is painted selected (in the highlight colours), and the part the incremental search has
// matched is painted over it in black on yellow. The delegate creates each column's cell editor
// (a date column's with a month calendar, a number column's taking only the characters of a
// number), fills it from the model's edit text, and commits it through the model's setData, only
// when the user changed its text. An editor covers its cell exactly; its keys and focus are the
// grid's business, not the delegate's.
#pragma once

#include <QStyledItemDelegate>
#include <functional>

#include "base/format_settings.h"

class CellEditorOwner;

class CellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<bool(const QModelIndex&)> highlighted;
    // Leading characters of the cell's text matched by the incremental search.
    std::function<int(const QModelIndex&)> search_matched;
  };

  // The editors report to `owner`, which outlives them.
  CellDelegate(CellEditorOwner& owner, const FormatSettings& settings, Hooks hooks,
               QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
  // The editor's keys go to the editor and the grid, never to the delegate's own Tab, Enter and
  // Esc handling (which would commit or drop the text on its own).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CellEditorOwner& owner_;
  FormatSettings settings_;
  Hooks hooks_;
};
