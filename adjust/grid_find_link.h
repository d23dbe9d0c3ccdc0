// GridFindLink: the find dialog's connection to the adjustment grid. It opens the dialog over
// the grid's columns as they stand on screen, and turns the dialog's requests into a search of
// the grid's rows from the current one and a move to the cell found.
//
// The dialog is made when first opened and then kept, with its texts and settings, as long as
// the grid. Lives on the user-interface thread; the grid and its model must outlive it.
#pragma once

#include <functional>

#include "adjust/find_dialog.h"

class QTableView;
class RecordsModel;

class GridFindLink {
 public:
  // `go_to` makes the cell (a model column) current and answers whether it could.
  GridFindLink(QTableView& grid, const RecordsModel& model,
               std::function<bool(int row, int column)> go_to);

  // Opens the dialog with `current` (a model column) chosen.
  void Open(int current);
  // Null until the dialog is first opened.
  FindTextDialog* Dialog() const { return dialog_; }

 private:
  bool Find(const FindRequest& request);

  QTableView& grid_;
  const RecordsModel& model_;
  std::function<bool(int row, int column)> go_to_;
  FindTextDialog* dialog_ = nullptr;
};
