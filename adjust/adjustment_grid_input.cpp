// The keys, commands and the mouse in the adjustment grid; the cell editor leaves it the keys it
// does not keep, and the headers their presses (see the grid's constructor).
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "adjust/adjustment_grid.h"
#include "adjust/records_model.h"
#include "adjust/typed_keys.h"
#include "db/dataset/dataset.h"
#include "errors/default_error_display.h"

namespace {

bool IsMovingKey(int key) {
  static constexpr int kMovingKeys[] = {Qt::Key_Left,   Qt::Key_Right,   Qt::Key_Up,
                                        Qt::Key_Down,   Qt::Key_Home,    Qt::Key_End,
                                        Qt::Key_PageUp, Qt::Key_PageDown};
  return std::ranges::find(kMovingKeys, key) != std::end(kMovingKeys);
}

}  // namespace

void AdjustmentGrid::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & kKeyModifiers;
  const int key = event->key();
  bool handled = true;
  const bool ran = RunHandler(ui_, [&] {
    TDataSet* data = Data();
    if (!data || SearchKey(*event)) return;
    handled = false;
    // A grid without rows gets one to type into.
    if (!TypedText(*event).isEmpty() && ActiveRow() < 0 && data->CanModify()) data->Insert();
  });
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (ran && !handled) {
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
      const bool forward = key == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
      moveCursor(forward ? MoveNext : MovePrevious, mods);
    } else if (enter && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
      // Enter acts as Tab.
      moveCursor(mods == Qt::NoModifier ? MoveNext : MovePrevious, mods);
    } else if (IsMovingKey(key) || (!TypedText(*event).isEmpty() && currentIndex().isValid())) {
      // Moving keys go to moveCursor, and typing opens the cell editor through the view's edit
      // trigger; no other key of the view's own (copying to the clipboard) is offered.
      QTableView::keyPressEvent(event);
    }
  }
  // Handled or not, no key goes on to the window, which has acted on its own keys already.
  event->accept();
}

QModelIndex AdjustmentGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  RunHandler(ui_, [&] { MoveCurrentCell(action, modifiers); });
  return currentIndex();
}

void AdjustmentGrid::MoveCurrentCell(CursorAction action, Qt::KeyboardModifiers modifiers) {
  TDataSet* data = Data();
  if (!data) return;
  const Qt::KeyboardModifiers mods = modifiers & kKeyModifiers;
  const bool ctrl = mods == Qt::ControlModifier;
  const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (!ctrl && !plain) return;
  const int columns = model_->columnCount();
  const int place = PlaceOf(CurrentColumn());
  switch (action) {
    case MoveLeft:
      return SetColumn(ColumnAt(ctrl ? 0 : qMax(0, place - 1)));
    case MoveRight:
      return SetColumn(ColumnAt(ctrl ? columns - 1 : qMin(columns - 1, place + 1)));
    case MoveHome:
      return ctrl ? data->First() : SetColumn(ColumnAt(0));
    case MoveEnd:
      return ctrl ? data->Last() : SetColumn(ColumnAt(columns - 1));
    case MoveUp:
      return ctrl ? MoveToRow(TopVisibleRow()) : UpAction();
    case MoveDown:
      return ctrl ? MoveToRow(BottomVisibleRow()) : DownAction();
    case MovePageUp:
      return ctrl ? MoveToRow(TopVisibleRow()) : MoveRowsBy(-VisibleRowCount());
    case MovePageDown:
      return ctrl ? MoveToRow(BottomVisibleRow()) : MoveRowsBy(VisibleRowCount());
    case MoveNext:
    case MovePrevious:
      return Tab(action == MoveNext);
  }
}

void AdjustmentGrid::Tab(bool forward) {
  const int columns = model_->columnCount();
  const int place = PlaceOf(CurrentColumn()) + (forward ? 1 : -1);
  if (place >= 0 && place < columns) return SetColumn(ColumnAt(place));
  forward ? DownAction() : UpAction();
  SetColumn(ColumnAt(forward ? 0 : columns - 1));
}

void AdjustmentGrid::UpAction() {
  TDataSet* data = Data();
  // A new row left untouched at the end goes again instead.
  const bool last = model_->Link().InsertedRow() == model_->rowCount() - 1;
  if (UntouchedNewRow() && last) return data->Cancel();
  data->MoveBy(-1);
}

void AdjustmentGrid::DownAction() {
  TDataSet* data = Data();
  if (UntouchedNewRow()) {
    if (model_->Link().InsertedRow() == model_->rowCount() - 1) return;
    // Dropping it leaves the row that stood below it current.
    return data->Cancel();
  }
  data->Next();
  if (data->Eof() && data->CanModify()) data->Append();
}

void AdjustmentGrid::CopyFromRowAbove() {
  const int row = ActiveRow();
  if (row < 0) return;
  if (row > TopVisibleRow()) {
    const QString above = model_->Text(row - 1, CurrentColumn());
    if (TField* field = model_->Link().Field(CurrentColumn())) {
      Data()->Edit();
      // The value replaces whatever was typed, and shows in the editor.
      if (QLineEdit* editor = Editor()) editor->setModified(false);
      field->SetText(above.toStdString());
    }
  }
  OpenEditor();
}

// ---- incremental search ---------------------------------------------------------------------

bool AdjustmentGrid::SearchKey(QKeyEvent& event) {
  if (!search_->Active()) return false;
  const bool browsing = Data()->State() == TDataSetState::dsBrowse;
  return search_->Key(event, ActiveRow(), CurrentColumn(), browsing);
}

void AdjustmentGrid::Search() {
  if (search_->Active()) {
    search_->Stop();
    return search_->OpenDialog(CurrentColumn());
  }
  WriteEditorText();
  CloseEditor();
  search_->Start();
}

void AdjustmentGrid::StopSearchUnlessMoving() {
  if (!search_->Moving()) search_->Stop();
}

// ---- the mouse -------------------------------------------------------------------------------

void AdjustmentGrid::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid()) return;
  RunHandler(ui_, [&] {
    if (index == currentIndex()) return OpenEditor();
    MoveToRow(index.row());
    SetColumn(index.column());
  });
}

void AdjustmentGrid::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
}

void AdjustmentGrid::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
}

void AdjustmentGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is a press like the first.
  mousePressEvent(event);
}

void AdjustmentGrid::wheelEvent(QWheelEvent* event) {
  event->accept();
  wheel_delta_ += event->angleDelta().y();
  const int notches = wheel_delta_ / QWheelEvent::DefaultDeltasPerStep;
  if (notches == 0) return;
  wheel_delta_ -= notches * QWheelEvent::DefaultDeltasPerStep;
  RunHandler(ui_, [&] { MoveRowsBy(-notches); });
}
