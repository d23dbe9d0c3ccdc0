/*
 * Paints grid cells and supplies their line editors. initStyleOption makes the focused cell the
 * only one painted selected. paint draws the cell as usual; then, while the AdjustmentGrid drawing
 * it is searching, it overdraws the matched prefix of its current cell. createEditor picks the
 * editor from the RecordsModel's column traits. setEditorData and setModelData go by the editor's
 * modified flag: they load text only while it is untouched and write it only once it has changed.
 */
#include "adjust/cell_delegate.h"

#include <QApplication>
#include <QPainter>

#include "adjust/adjustment_grid.h"
#include "adjust/date_cell_editor.h"
#include "adjust/records_model.h"

CellDelegate::CellDelegate(const FormatSettings& settings, QObject* parent)
    : QStyledItemDelegate(parent), settings_(settings) {}

void CellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // The view marks its current cell as having the focus while the view has it.
  const bool highlighted = option->state & QStyle::State_HasFocus;
  // Row selection is not shown: a selected cell without the focus paints plain.
  option->state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
  if (highlighted) option->state |= QStyle::State_Selected;
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  const auto* grid = qobject_cast<const AdjustmentGrid*>(option.widget);
  const bool searched = grid && grid->Searching() && index == grid->currentIndex();
  const auto matched = searched ? grid->SearchText().size() : 0;
  if (matched <= 0) return;
  // The matched part over what was drawn, where the aligned text lies.
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  const QStyle* style = grid->style();
  // The text rectangle is narrowed by the focus-frame margin plus one on each side, to line up
  // with where the style drew the text.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
  const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, grid)
                         .adjusted(margin, 0, -margin, 0);
  const QFontMetrics metrics(cell.font);
  // boundingRect applies the cell's alignment, so whole.left() is where the text starts; in a
  // right-aligned number the mark begins at its first digit, not at the cell's left edge.
  const QRect whole =
      metrics.boundingRect(area, static_cast<int>(cell.displayAlignment), cell.text);
  const QString part = cell.text.left(matched);
  const QRect mark(whole.left(), area.top(), metrics.horizontalAdvance(part), area.height());
  painter->save();
  // Keeps a match wider than the cell from painting into its neighbours.
  painter->setClipRect(option.rect);
  painter->fillRect(mark.adjusted(0, 1, 0, -1), QColor(255, 255, 0));
  painter->setFont(cell.font);
  painter->setPen(Qt::black);
  painter->drawText(mark, static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter), part);
  painter->restore();
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  const auto* records = qobject_cast<const RecordsModel*>(index.model());
  // Any other model gets no editor, so its cells are not edited here.
  if (!records) return nullptr;
  const ColumnTraits& traits = records->Traits(index.column());
  CellEditor* editor = traits.date ? new DateCellEditor(settings_, parent) : new CellEditor(parent);
  // A type with no character rule gets no validator; a validator that is made is owned by the
  // editor.
  if (QValidator* characters = CharactersOf(traits.type, settings_.DecimalSeparator, editor)) {
    editor->setValidator(characters);
  }
  editor->setAlignment(traits.alignment | Qt::AlignVCenter);
  editor->setFont(option.font);
  connect(editor, &QLineEdit::textEdited, this, [this, editor] { emit textEdited(editor); });
  connect(editor, &QLineEdit::inputRejected, this, &CellDelegate::characterRefused);
  return editor;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* line = qobject_cast<QLineEdit*>(editor);
  // What the user typed stays until it is written; a value written by other means shows.
  if (line && !line->isModified()) line->setText(index.data(Qt::EditRole).toString());
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
  auto* line = qobject_cast<QLineEdit*>(editor);
  // An untouched editor leaves its field alone.
  if (!line || !line->isModified()) return;
  // A refused write keeps the modified flag set, so the typed text stays and setEditorData does
  // not replace it.
  if (model->setData(index, line->text(), Qt::EditRole)) line->setModified(false);
}

void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const {
  editor->setGeometry(option.rect);
}

bool CellDelegate::eventFilter(QObject*, QEvent*) {
  return false;
}
