// GridSearch: the adjustment grid's two searches of its rows, the incremental search (Ctrl+F) in
// the current column and the find dialog (Ctrl+F again).
//
// What the incremental search promises:
// - While it runs, typed or pasted text (Ctrl+V, Shift+Insert) extends the text searched for,
//   and the first row whose text in the current column begins with it becomes current; text
//   no row begins with is dropped. Typing searches only while the dataset browses.
// - Backspace shortens the text, one character at a time, without moving.
// - Ctrl+Enter and Ctrl+Shift+Enter go to the next and the previous row that matches.
// - Enter ends the search and is left to the grid.
// - Its own moves of the current row do not end it (see Moving); the grid ends it on any other.
//
// The find dialog opens over the grid's columns as they stand on screen; its requests search the
// grid's rows from the current one, and the cell found becomes current. The dialog is made when
// first opened and then kept, with its texts and settings, as long as the grid.
//
// Lives on the user-interface thread; the grid and its model must outlive it.
#pragma once

#include <QObject>
#include <QString>

#include "adjust/find_dialog.h"

class QKeyEvent;
class QTableView;
class RecordsModel;

class GridSearch : public QObject {
  Q_OBJECT

 public:
  GridSearch(QTableView& grid, const RecordsModel& model);

  bool Active() const { return active_; }
  const QString& Text() const { return text_; }
  // The search itself is making a cell current.
  bool Moving() const { return moving_; }

  void Start();
  void Stop();

  // A key while the search runs, with the current cell and whether the dataset browses; false
  // when the grid's own keys should have it.
  bool Key(const QKeyEvent& event, int row, int column, bool browsing);

  // Opens the find dialog with `current` (a model column) chosen.
  void OpenDialog(int current);
  // Null until the find dialog is first opened.
  FindTextDialog* Dialog() const { return dialog_; }

 signals:
  // The search started or stopped, or its text changed.
  void changed();
  // Make the cell (a model column) current.
  void cellFound(int row, int column);

 private:
  // Makes current the first row from `from` (downwards, or upwards) whose text in `column`
  // begins with `text`; false when none does.
  bool SearchFor(const QString& text, int column, int from, bool up);
  void MoveTo(int row, int column);
  void Find(const FindRequest& request);

  QTableView& grid_;
  const RecordsModel& model_;
  bool active_ = false;
  QString text_;
  bool moving_ = false;
  FindTextDialog* dialog_ = nullptr;
};
