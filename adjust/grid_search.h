// GridSearch: the adjustment grid's two searches of its rows, the incremental search (Ctrl+F) in
// the current column and the find dialog (Ctrl+F again).
//
// What the incremental search promises:
// - While it runs, typed or pasted text (Ctrl+V, Shift+Insert) extends the text searched for,
//   and the first row whose text in the current column begins with it becomes current; text
//   no row begins with is dropped. Typing searches only while the dataset browses.
// - Backspace shortens the text, one character at a time, without moving.
// - Ctrl+Enter and Ctrl+Shift+Enter go to the next and the previous row that matches.
// - Enter ends the search and is left to the grid; Ctrl+F ends it and opens the find dialog.
// - Its own moves of the current row do not end it (see Moving); the grid ends it on any other.
//
// The find dialog opens over the grid's columns as they stand on screen; its requests search the
// grid's rows from the current one, and the cell found becomes current. The dialog is made when
// first opened and then kept, with its texts and settings, as long as the grid.
//
// Lives on the user-interface thread; the grid and its model must outlive it.
#pragma once

#include <QString>
#include <functional>

#include "adjust/find_dialog.h"

class QKeyEvent;
class QTableView;
class RecordsModel;

class GridSearch {
 public:
  struct Hooks {
    // Makes the row current; may throw what the dataset raised.
    std::function<void(int row)> move_to_row;
    // Makes the cell (a model column) current; false when it could not.
    std::function<bool(int row, int column)> move_to_cell;
    // The search started or stopped, or its text changed: the grid shows it anew.
    std::function<void()> changed;
  };

  GridSearch(QTableView& grid, const RecordsModel& model, Hooks hooks);

  bool Active() const { return active_; }
  const QString& Text() const { return text_; }
  // The incremental search itself is moving the current row.
  bool Moving() const { return moving_; }

  void Start();
  void Stop();

  // A key while the search runs, with the current cell and whether the dataset browses; false
  // when the grid's own keys should have it. May throw what a move raised.
  bool Key(const QKeyEvent& event, int row, int column, bool browsing);

  // Null until the find dialog is first opened.
  FindTextDialog* Dialog() const { return dialog_; }

 private:
  // Makes current the first row from `from` (stepping by `step`) whose text in `column` begins
  // with `text`; false when none does.
  bool SearchFor(const QString& text, int column, int from, int step);
  // Opens the dialog with `current` (a model column) chosen.
  void OpenDialog(int current);
  bool Find(const FindRequest& request);

  QTableView& grid_;
  const RecordsModel& model_;
  Hooks hooks_;
  bool active_ = false;
  QString text_;
  bool moving_ = false;
  FindTextDialog* dialog_ = nullptr;
};
