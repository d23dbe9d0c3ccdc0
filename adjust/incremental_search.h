// IncrementalSearch: the adjustment grid's search as you type (Ctrl+F), in the current column.
//
// What it promises:
// - While it runs, typed or pasted text (Ctrl+V, Shift+Insert) extends the text searched for,
//   and the first row whose text in the current column begins with it becomes current; text
//   no row begins with is dropped. Typing searches only while the dataset browses.
// - Backspace shortens the text, one character at a time, without moving.
// - Ctrl+Enter and Ctrl+Shift+Enter go to the next and the previous row that matches.
// - Enter ends the search and is left to the grid; Ctrl+F ends it and asks for the find dialog.
// - Its own moves of the current row do not end it (see Moving); the grid ends it on any other.
//
// Lives on the user-interface thread; the model must outlive it.
#pragma once

#include <QString>
#include <functional>

class QKeyEvent;
class RecordsModel;

class IncrementalSearch {
 public:
  struct Hooks {
    // Makes the row current; may throw what the dataset raised.
    std::function<void(int row)> move_to_row;
    // The search started or stopped, or its text changed: the grid shows it anew.
    std::function<void()> changed;
    // Ctrl+F while searching.
    std::function<void()> open_find_dialog;
  };

  IncrementalSearch(const RecordsModel& model, Hooks hooks);

  bool Active() const { return active_; }
  const QString& Text() const { return text_; }
  // The search itself is moving the current row.
  bool Moving() const { return moving_; }

  void Start();
  void Stop();

  // A key while the search runs, with the current cell and whether the dataset browses; false
  // when the grid's own keys should have it. May throw what a move raised.
  bool Key(const QKeyEvent& event, int row, int column, bool browsing);

 private:
  // Makes current the first row from `from` (stepping by `step`) whose text in `column` begins
  // with `text`; false when none does.
  bool SearchFor(const QString& text, int column, int from, int step);

  const RecordsModel& model_;
  Hooks hooks_;
  bool active_ = false;
  QString text_;
  bool moving_ = false;
};
