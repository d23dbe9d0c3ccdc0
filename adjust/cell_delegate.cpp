#include "adjust/cell_delegate.h"

#include <QApplication>
#include <QPainter>

#include "adjust/date_cell_editor.h"
#include "adjust/records_model.h"

CellDelegate::CellDelegate(CellEditorOwner& owner, const FormatSettings& settings, Hooks hooks,
                           QObject* parent)
    : QStyledItemDelegate(parent), owner_(owner), settings_(settings), hooks_(std::move(hooks)) {}

void CellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  option->state &= ~QStyle::State_HasFocus;
  if (hooks_.highlighted && hooks_.highlighted(index)) {
    option->state |= QStyle::State_Selected;
  } else {
    option->state &= ~QStyle::State_Selected;
  }
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  const int matched = hooks_.search_matched ? hooks_.search_matched(index) : 0;
  if (matched <= 0) return;
  // The matched part over what was drawn, where the aligned text lies.
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  const QWidget* widget = option.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget)
                         .adjusted(margin, 0, -margin, 0);
  const QFontMetrics metrics(cell.font);
  const QRect whole =
      metrics.boundingRect(area, static_cast<int>(cell.displayAlignment), cell.text);
  const QString part = cell.text.left(matched);
  const QRect mark(whole.left(), area.top(), metrics.horizontalAdvance(part), area.height());
  painter->save();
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
  if (!records) return nullptr;
  const ColumnTraits& traits = records->Traits(index.column());
  CellEditor* editor = nullptr;
  if (traits.date) {
    editor = new DateCellEditor(owner_, settings_, parent);
  } else {
    const TFieldType type = traits.type;
    const char separator = settings_.DecimalSeparator;
    editor = new CellEditor(
        owner_, [type, separator](QChar c) { return AcceptsCharacter(type, c, separator); },
        parent);
  }
  editor->setAlignment(traits.alignment | Qt::AlignVCenter);
  editor->setFont(option.font);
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
  if (model->setData(index, line->text(), Qt::EditRole)) line->setModified(false);
}

void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const {
  editor->setGeometry(option.rect);
}

bool CellDelegate::eventFilter(QObject*, QEvent*) {
  return false;
}
