/*
 * Adds a drop-down month calendar to a date cell editor. The popup frame and calendar are built on
 * the first opening and reused after that. Each opening selects the date parsed from the editor's
 * text, or today when the text does not parse. While the popup is shown, the editor filters the
 * calendar's key presses, closing it with or without taking the date. TakeDate writes the chosen
 * date back as an edit.
 */
#include "adjust/date_cell_editor.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "adjust/glyphs.h"
#include "base/date_time.h"

namespace {

bool IsEnter(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool OpensOrClosesCalendar(const QKeyEvent& event) {
  // Only Shift, Ctrl and Alt count, so Alt+Down on the keypad still matches.
  const Qt::KeyboardModifiers mods =
      event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool altArrow =
      mods == Qt::AltModifier && (event.key() == Qt::Key_Down || event.key() == Qt::Key_Up);
  return altArrow || (mods == Qt::ControlModifier && IsEnter(event.key()));
}

}  // namespace

DateCellEditor::DateCellEditor(const FormatSettings& settings, QWidget* parent)
    : CellEditor(parent), settings_(settings) {
  drop_down_ = addAction(QIcon(GlyphPixmap(Glyph::kDropDown)), QLineEdit::TrailingPosition);
  connect(drop_down_, &QAction::triggered, this, &DateCellEditor::OpenCalendar);
}

QToolButton* DateCellEditor::DropDownButton() const {
  for (QObject* shown : drop_down_->associatedObjects()) {
    if (auto* button = qobject_cast<QToolButton*>(shown)) return button;
  }
  return nullptr;
}

void DateCellEditor::keyPressEvent(QKeyEvent* event) {
  // Handled before CellEditor, which would otherwise pass Down, Up and Enter on to the grid.
  if (OpensOrClosesCalendar(*event)) {
    OpenCalendar();
    return event->accept();
  }
  CellEditor::keyPressEvent(event);
}

void DateCellEditor::OpenCalendar() {
  if (!popup_) {
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setFrameShape(QFrame::Box);
    popup_->setAttribute(Qt::WA_WindowPropagation);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    calendar_ = new QCalendarWidget(popup_);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(false);
    layout->addWidget(calendar_);
    // The calendar's day view has the keys; the editor decides which of them end the choice.
    for (QWidget* w : calendar_->findChildren<QWidget*>()) w->installEventFilter(this);
    calendar_->installEventFilter(this);
    connect(calendar_, &QCalendarWidget::clicked, this, &DateCellEditor::TakeDate);
  }
  QDate date = QDate::currentDate();
  TDateTime value = 0;
  if (TryStrToDate(text().toStdString(), value, settings_)) {
    int y = 0, m = 0, d = 0;
    DecodeDate(value, y, m, d);
    date = QDate(y, m, d);
  }
  calendar_->setSelectedDate(date);
  popup_->adjustSize();
  // geometry() is in the parent's coordinates, so it is mapped to the screen through the parent;
  // the popup opens one pixel below the cell.
  popup_->move(parentWidget()->mapToGlobal(geometry().bottomLeft() + QPoint(0, 1)));
  popup_->show();
  calendar_->setFocus(Qt::PopupFocusReason);
}

bool DateCellEditor::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses while the calendar is shown are taken here; every other event behaves as in
  // CellEditor.
  if (event->type() != QEvent::KeyPress || !popup_ || !popup_->isVisible()) {
    return CellEditor::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Escape) {
    popup_->hide();
    return true;
  }
  // Shift may be held, so Shift+Enter takes the date as Enter does.
  const bool alone = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if ((alone && IsEnter(key->key())) || OpensOrClosesCalendar(*key)) {
    TakeDate();
    return true;
  }
  return CellEditor::eventFilter(watched, event);
}

void DateCellEditor::TakeDate() {
  const QDate date = calendar_->selectedDate();
  popup_->hide();
  setFocus(Qt::PopupFocusReason);
  const QString chosen = QString::fromStdString(
      DateToStr(EncodeDate(date.year(), date.month(), date.day()), settings_));
  // The same date writes nothing, so the row is not put into edit mode for no change.
  if (chosen == text()) return;
  // As typing it would: the row goes into edit mode first, and may refuse (undoing it).
  selectAll();
  insert(chosen);
  SelectWhole();
}
