// DateCellEditor: the cell editor of a date column, a CellEditor with a drop-down button (a small
// down-pointing triangle) at its right end that opens a month calendar below the cell. Alt+Down,
// Alt+Up and Ctrl+Enter open it from the keyboard.
//
// While the calendar is open it has the keys: the arrows, PgUp, PgDn, Ctrl+Home and Ctrl+End
// move its selected day; Enter, Alt+Down or Alt+Up close it and put the chosen date into the
// editor (as typing would, in the regional short date format); a click on a day does the same;
// Esc closes it and keeps the editor's text. None of these keys goes further.
#pragma once

#include "adjust/cell_editor.h"
#include "base/format_settings.h"

class QCalendarWidget;
class QFrame;
class QToolButton;

class DateCellEditor : public CellEditor {
  Q_OBJECT

 public:
  DateCellEditor(const FormatSettings& settings, QWidget* parent);

  void OpenCalendar();
  // The drop-down holding the calendar; both null until the calendar is first opened.
  QFrame* Popup() const { return popup_; }
  QCalendarWidget* Calendar() const { return calendar_; }
  QToolButton* DropDownButton() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TakeDate();

  FormatSettings settings_;
  QAction* drop_down_;
  QFrame* popup_ = nullptr;
  QCalendarWidget* calendar_ = nullptr;
};
