#include "adjust/date_cell_editor.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/date_time.h"

namespace {

bool IsEnter(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool OpensOrClosesCalendar(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods =
      event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool altArrow =
      mods == Qt::AltModifier && (event.key() == Qt::Key_Down || event.key() == Qt::Key_Up);
  return altArrow || (mods == Qt::ControlModifier && IsEnter(event.key()));
}

}  // namespace

DateCellEditor::DateCellEditor(CellEditorOwner& owner, const FormatSettings& settings,
                               QWidget* parent)
    : CellEditor(
          owner, [](QChar) { return true; }, parent),
      settings_(settings) {
  button_ = new QToolButton(this);
  button_->setArrowType(Qt::DownArrow);
  button_->setFocusPolicy(Qt::NoFocus);
  button_->setCursor(Qt::ArrowCursor);
  connect(button_, &QToolButton::clicked, this, &DateCellEditor::OpenCalendar);
}

void DateCellEditor::resizeEvent(QResizeEvent* event) {
  CellEditor::resizeEvent(event);
  const int width = qMin(height(), 16);
  button_->setGeometry(this->width() - width, 0, width, height());
  setTextMargins(0, 0, width, 0);
}

void DateCellEditor::keyPressEvent(QKeyEvent* event) {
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
  popup_->move(parentWidget()->mapToGlobal(geometry().bottomLeft() + QPoint(0, 1)));
  popup_->show();
  calendar_->setFocus(Qt::PopupFocusReason);
}

bool DateCellEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !popup_ || !popup_->isVisible()) {
    return CellEditor::eventFilter(watched, event);
  }
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Escape) {
    popup_->hide();
    return true;
  }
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
  if (chosen == text()) return;
  // The same way as typing: the row goes into edit mode first, and may refuse.
  const QString before = text();
  const bool typed = isModified();
  setText(chosen);
  setModified(true);
  if (!Owner().TextEdited()) {
    setText(before);
    setModified(typed);
  }
  SelectWhole();
}
