// The keys and the mouse in the adjustment grid; the cell editor hands over the keys it does not
// keep, and the headers their presses (see the grid's constructor).
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "adjust/adjustment_grid.h"
#include "adjust/records_model.h"
#include "adjust/typed_keys.h"
#include "db/dataset/dataset.h"
#include "errors/default_error_display.h"
#include "ui/ui_services.h"

namespace {

bool IsMovingKey(int key) {
  static constexpr int kMovingKeys[] = {Qt::Key_Left,   Qt::Key_Right,   Qt::Key_Up,
                                        Qt::Key_Down,   Qt::Key_Home,    Qt::Key_End,
                                        Qt::Key_PageUp, Qt::Key_PageDown};
  return std::ranges::find(kMovingKeys, key) != std::end(kMovingKeys);
}

}  // namespace

void AdjustmentGrid::keyPressEvent(QKeyEvent* event) {
  // The window has acted on its keys already.
  if (IsWindowKey(event->key())) return event->ignore();
  bool handled = false;
  const bool ran =
      RunHandler(ui_, [&] { handled = Data() && (SearchKey(*event) || CommandKey(*event)); });
  // Moving keys go to the view's moveCursor, and typing opens the cell editor through the
  // view's edit trigger; no other key of the view's own (copying to the clipboard) is offered.
  const bool typed = !TypedText(*event).isEmpty() && currentIndex().isValid();
  if (ran && !handled && (IsMovingKey(event->key()) || typed)) QTableView::keyPressEvent(event);
  // Handled or not, no key goes on to the window.
  event->accept();
}

bool AdjustmentGrid::CommandKey(QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers() & kKeyModifiers;
  const bool ctrl = mods == Qt::ControlModifier;
  TDataSet* data = Data();
  switch (event.key()) {
    // Tab goes on through the rows (which the view's own Tab does not), and Enter acts as Tab.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      Tab(event.key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (mods == Qt::NoModifier || mods == Qt::ShiftModifier) Tab(mods == Qt::NoModifier);
      return true;
    case Qt::Key_Insert:
      if (mods == Qt::NoModifier && data->CanModify()) data->Insert();
      return true;
    case Qt::Key_Delete:
      if (ctrl) DeleteRow();
      return ctrl;
    case Qt::Key_F:
      if (ctrl) StartSearch();
      return ctrl;
    case Qt::Key_Apostrophe:
      if (ctrl) CopyFromRowAbove();
      return ctrl;
    default:
      // A grid without rows gets one to type into.
      if (!TypedText(event).isEmpty() && ActiveRow() < 0 && data->CanModify()) data->Insert();
      return false;
  }
}

QModelIndex AdjustmentGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  RunHandler(ui_, [&] { MoveCurrentCell(action, modifiers); });
  const int row = ActiveRow();
  return row >= 0 ? model_->index(row, column_) : QModelIndex();
}

void AdjustmentGrid::MoveCurrentCell(CursorAction action, Qt::KeyboardModifiers modifiers) {
  TDataSet* data = Data();
  if (!data) return;
  const Qt::KeyboardModifiers mods = modifiers & kKeyModifiers;
  const bool ctrl = mods == Qt::ControlModifier;
  const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (!ctrl && !plain) return;
  const int columns = model_->columnCount();
  switch (action) {
    case MoveLeft:
      return SetColumn(ColumnAt(ctrl ? 0 : qMax(0, PlaceOf(column_) - 1)));
    case MoveRight:
      return SetColumn(ColumnAt(ctrl ? columns - 1 : qMin(columns - 1, PlaceOf(column_) + 1)));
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
      // Tab is a command of the grid's own (see CommandKey).
      return;
  }
}

void AdjustmentGrid::Tab(bool forward) {
  const int columns = model_->columnCount();
  const int place = PlaceOf(column_) + (forward ? 1 : -1);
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

void AdjustmentGrid::DeleteRow() {
  TDataSet* data = Data();
  if (!data->CanModify() || data->IsEmpty()) return;
  const QPointer<QWidget> focus = QApplication::focusWidget();
  if (ui_.Confirm("Delete record?")) data->Delete();
  (focus ? focus.data() : this)->setFocus(Qt::OtherFocusReason);
}

void AdjustmentGrid::CopyFromRowAbove() {
  const int row = ActiveRow();
  if (row < 0) return;
  if (row > TopVisibleRow()) {
    const QString above = model_->Text(row - 1, column_);
    if (TField* field = model_->Link().Field(column_)) {
      Data()->Edit();
      // The value replaces whatever was typed, and shows in the editor.
      if (editor_) editor_->setModified(false);
      field->SetText(above.toStdString());
    }
  }
  OpenEditor();
}

// ---- incremental search ---------------------------------------------------------------------

bool AdjustmentGrid::SearchKey(QKeyEvent& event) {
  if (!search_.Active()) return false;
  const bool browsing = Data()->State() == TDataSetState::dsBrowse;
  return search_.Key(event, ActiveRow(), column_, browsing);
}

void AdjustmentGrid::StartSearch() {
  WriteEditorText();
  CloseEditor();
  search_.Start();
}

void AdjustmentGrid::StopSearchUnlessMoving() {
  if (!search_.Moving()) search_.Stop();
}

// ---- the mouse -------------------------------------------------------------------------------

void AdjustmentGrid::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid()) return;
  RunHandler(ui_, [&] {
    if (index.row() == ActiveRow() && index.column() == column_) return OpenEditor();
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
