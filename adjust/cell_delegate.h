// CellDelegate: how the adjustment grid paints its cells and edits them.
//
// A cell is painted by the toolkit as its model data says; the current cell of a grid that has
// the focus is painted selected (in the highlight colours), and the part the grid's incremental
// search has matched is painted over it in black on yellow. The delegate creates each column's
// cell editor (a date column's with a month calendar, a number column's taking only the
// characters of a number), fills it from the model's edit text, and commits it through the
// model's setData, only when the user changed its text. An editor covers its cell exactly; its
// keys and focus are the grid's business, not the delegate's.
#pragma once

#include <QStyledItemDelegate>

#include "base/format_settings.h"

class QLineEdit;

class CellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  CellDelegate(const FormatSettings& settings, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 signals:
  // The user changed an editor's text; it undoes the change when the row cannot be edited.
  void textEdited(QLineEdit* editor) const;
  // An editor refused a typed character.
  void characterRefused() const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
  // The editor's keys go to the editor and the grid, never to the delegate's own Tab, Enter and
  // Esc handling (which would commit or drop the text on its own).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FormatSettings settings_;
};
