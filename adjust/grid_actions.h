// GridActions: the commands of the adjustment grid as actions, one table shared by the grid's
// keys, its open cell editor and the navigator's buttons: the navigator's First, Prior, Next,
// Last, Insert (the Insert key), Delete (Ctrl+Delete) and Cancel, and the grid's Search (Ctrl+F)
// and Copy from above (Ctrl+'). The shortcuts act while the focus is in the grid or its editor.
//
// Enabled while: First and Prior, the dataset is open and not at its beginning; Next and Last,
// open and not at its end; Insert, open and modifiable; Delete, modifiable and not empty; Cancel,
// modifiable and editing or inserting; Search and Copy from above, open. Recomputed on every
// change of row, state or dataset.
//
// The navigator's commands act on the dataset here: Delete asks "Delete record?" first and gives
// the focus back where it was, and a failure goes to the default error display. Search and Copy
// from above are the grid's to carry out when triggered.
//
// Lives on the user-interface thread; the services outlive it.
#pragma once

#include <QObject>
#include <array>

#include "db/dataset/data_source.h"

class QAction;
class QWidget;
class UiServices;

class GridActions : public QObject, private TDataLink {
  Q_OBJECT

 public:
  // The navigator's buttons first, in their order on the bar.
  enum Command { kFirst, kPrior, kNext, kLast, kInsert, kDelete, kCancel, kSearch, kCopyFromAbove };
  static constexpr int kNavigatorButtons = kCancel + 1;
  static constexpr int kCount = kCopyFromAbove + 1;

  // The actions go onto `grid`, whose shortcuts they are.
  GridActions(UiServices& ui, QWidget& grid);

  void SetDataSource(TDataSource* source);
  QAction* At(Command command) const { return actions_[command]; }

 private:
  // TDataLink.
  void ActiveChanged() override { UpdateEnabled(); }
  void EditingChanged() override { UpdateEnabled(); }
  void DataSetChanged() override { UpdateEnabled(); }
  void DataSetScrolled() override { UpdateEnabled(); }

  void Act(Command command);
  void UpdateEnabled();

  UiServices& ui_;
  std::array<QAction*, kCount> actions_{};
};
