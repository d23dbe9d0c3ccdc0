/*
 * Runs the search as you type with no widgets of its own: Key reads the keys and SearchFor moves.
 * Every effect on the grid goes through the three hooks: move_to_row for each move, changed after
 * any change of state or text, and open_find_dialog on Ctrl+F.
 */
#include "adjust/incremental_search.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <utility>

#include "adjust/records_model.h"
#include "adjust/typed_keys.h"

IncrementalSearch::IncrementalSearch(const RecordsModel& model, Hooks hooks)
    : model_(model), hooks_(std::move(hooks)) {}

void IncrementalSearch::Start() {
  active_ = true;
  text_.clear();
  hooks_.changed();
}

void IncrementalSearch::Stop() {
  if (!active_) return;
  active_ = false;
  text_.clear();
  hooks_.changed();
}

bool IncrementalSearch::SearchFor(const QString& text, int column, int from, int step) {
  int row = from;
  while (row >= 0 && row < model_.rowCount() &&
         !model_.Text(row, column).startsWith(text, Qt::CaseInsensitive)) {
    row += step;
  }
  if (row < 0 || row >= model_.rowCount()) return false;
  text_ = model_.Text(row, column).left(text.size());
  // Set around move_to_row so the grid can tell this move from others; the Reset guard clears it
  // on return, or when the move throws, after changed has run.
  moving_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{moving_};
  hooks_.move_to_row(row);
  hooks_.changed();
  return true;
}

bool IncrementalSearch::Key(const QKeyEvent& event, int row, int column, bool browsing) {
  const Qt::KeyboardModifiers mods = event.modifiers() & kKeyModifiers;
  const bool ctrl = mods == Qt::ControlModifier;
  const int key = event.key();
  // Checked before Enter and typing; Stop runs first, so changed reports the end before the dialog
  // is asked for.
  if (ctrl && key == Qt::Key_F) {
    Stop();
    hooks_.open_find_dialog();
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (ctrl) {
      // Next match below the current row; the Ctrl+Shift form below searches upwards from the row
      // above.
      SearchFor(text_, column, row + 1, 1);
      return true;
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
      SearchFor(text_, column, row - 1, -1);
      return true;
    }
    // Enter ends the search and then moves on as usual.
    Stop();
    return false;
  }
  if ((ctrl && key == Qt::Key_V) || (mods == Qt::ShiftModifier && key == Qt::Key_Insert)) {
    const QString pasted = QGuiApplication::clipboard()->text();
    if (browsing) SearchFor(text_ + pasted, column, 0, 1);
    return true;
  }
  if (key == Qt::Key_Backspace && mods == Qt::NoModifier) {
    // A character outside the basic plane takes two code units.
    const bool pair = text_.size() >= 2 && text_.back().isLowSurrogate();
    text_.chop(pair ? 2 : 1);
    hooks_.changed();
    return true;
  }
  const QString typed = TypedText(event);
  if (typed.isEmpty()) return false;
  // Only keys that TypedText turns into text extend the search; the rest are left to the grid.
  if (browsing) SearchFor(text_ + typed, column, 0, 1);
  return true;
}
