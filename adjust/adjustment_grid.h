// AdjustmentGrid: the data grid DBGridEh2 of the adjustment editor, a table view over a data
// source (DAjuste) showing the fields it is given, one row per visible record.
//
// What it promises:
// - The view's current index is the current cell: its row always the dataset's current record
//   (or the record being inserted). Every move goes through the dataset, so a move off a
//   changed row posts it first, and a failed post leaves everything where it was.
// - Keys and mouse act as the editor's users expect (adjustment_grid_input.cpp): arrows, paging,
//   Tab and Enter through the columns and, at the ends, through the rows (appending a new row
//   past the last one), all through moveCursor; typing into a cell; the incremental search.
//   Tab never leaves the grid. The commands (Insert, Ctrl+Delete with "Delete record?", Ctrl+',
//   Ctrl+F and the navigator's) are the grid's actions (Actions). F2, F5 and Esc are left to the
//   window.
// - Typed text reaches a field only through the field's text conversion, when the cell is left,
//   the row posted, or the grid loses the focus; a text the field refuses stops what was asked
//   and is shown by the default error display, the editor keeping the text (and the focus
//   coming back when it was leaving). Leaving the grid with an untouched new row removes it.
// - The current cell is painted highlighted only while the grid or its editor has the focus.
//   The indicator column marks the current row: browsing, editing, inserting or searching.
// - Failures of what a key or a click started go to the default error display; edit, post and
//   delete failures reach the dataset's error events first.
//
// Lives on the user-interface thread. The services and the data source's dataset must outlive
// the grid, or let go of it first (a data source that goes detaches itself).
#pragma once

#include <QHeaderView>
#include <QTableView>
#include <span>
#include <vector>

#include "adjust/glyphs.h"
#include "adjust/grid_search.h"
#include "base/format_settings.h"

class GridActions;
class QLineEdit;
class RecordsModel;
class TDataSet;
class TDataSource;
class UiServices;

class AdjustmentGrid : public QTableView {
  Q_OBJECT

 public:
  // Shows `fields` of the source's dataset, in column order.
  AdjustmentGrid(std::span<const char* const> fields, UiServices& ui,
                 const FormatSettings& settings, QWidget* parent = nullptr);
  ~AdjustmentGrid() override;

  void SetDataSource(TDataSource* source);
  const RecordsModel& Records() const { return *model_; }
  const GridActions& Actions() const { return *actions_; }

  // The current column, as a column of the model (not its place on screen); the first without
  // a current row.
  int CurrentColumn() const { return qMax(0, currentIndex().column()); }
  // The current row's indicator; kNone without a current row.
  Glyph CurrentGlyph() const;
  // Null while no cell editor is open.
  QLineEdit* Editor() const;
  bool Searching() const { return search_->Active(); }
  const QString& SearchText() const { return search_->Text(); }
  // Null until the find dialog is first needed.
  FindTextDialog* FindDialog() const { return search_->Dialog(); }
  // Rows the grid shows whole at once (at least one).
  int VisibleRowCount() const { return qMax(1, viewport()->height() / RowHeight()); }
  // Pixels of a row, and of the title row.
  int RowHeight() const { return fontMetrics().height() + 4; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // --- Keys and commands (adjustment_grid_input.cpp); each may throw. ---
  bool SearchKey(QKeyEvent& event);
  void MoveCurrentCell(CursorAction action, Qt::KeyboardModifiers modifiers);
  // To the next (or previous) column on screen; past the row's end, on to the next (previous) row.
  void Tab(bool forward);
  void UpAction();
  void DownAction();
  void CopyFromRowAbove();
  // Starts the incremental search; while it runs, stops it and opens the find dialog.
  void Search();
  // Ends the incremental search, unless it is the one moving the current cell.
  void StopSearchUnlessMoving();

  // --- Moving the current cell. ---
  // Makes `row` current: posts or drops a pending row first, then moves the dataset there.
  void MoveToRow(int row);
  void MoveRowsBy(int distance);
  // Makes the column current (a model column); leaving the cell writes the editor's text first.
  void SetColumn(int column);
  // Makes the cell of the current record in `column` the view's current index, and shows it.
  void ShowCurrentCell(int column);
  // Model column at a place on screen, and back.
  int ColumnAt(int visual) const { return horizontalHeader()->logicalIndex(visual); }
  int PlaceOf(int column) const { return horizontalHeader()->visualIndex(column); }
  int TopVisibleRow() const { return qMax(0, rowAt(0)); }
  int BottomVisibleRow() const;

  // --- The cell editor. ---
  void OpenEditor();
  void CloseEditor();
  // Commits a changed editor text into its field; throws what the conversion raised.
  void WriteEditorText();
  // The user changed the editor's text: the row goes into edit mode, or the change is undone.
  void EditorTextEdited(QLineEdit* editor);
  // A new row is being inserted, and neither its fields nor the editor's text were changed.
  bool UntouchedNewRow() const;
  // The grid lost the focus to another control of its window.
  void Exit();
  void FocusChanged(QWidget* old, QWidget* now);

  // --- Following the dataset. ---
  TDataSet* Data() const;
  int ActiveRow() const;
  void StateChanged();
  // Puts the view's current index on the current record and scrolls it into view.
  void SyncCurrentIndex() { ShowCurrentCell(CurrentColumn()); }
  void ShowIndicator();

  // --- Column widths. ---
  // Unless the user has changed a width, gives the columns their default widths, narrowing
  // the decimal columns where needed so that every column lies in view.
  void FitColumnsToView();
  // Pixels the columns can share without a horizontal scroll bar.
  int ColumnRoom();
  std::vector<int> ColumnWidths() const;

  UiServices& ui_;
  RecordsModel* model_;
  GridActions* actions_;
  GridSearch* search_;
  int wheel_delta_ = 0;
  // The widths the grid last gave the columns; others were set by the user.
  std::vector<int> fitted_widths_;
};
