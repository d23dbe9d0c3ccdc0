// CellEditor: the text box laid over the current cell of the adjustment grid.
//
// It keeps the keys that edit its text and leaves the others to the grid, which it lies in:
// Up, Down, PgUp, PgDn and Enter always; Left and Home at the start of the text, Right and End at
// its end, and all four with Ctrl; Tab and Shift+Tab through the grid's own Tab handling; the
// keys of the grid's actions (Insert, Ctrl+Delete, Ctrl+F, Ctrl+') whatever a text box would
// make of them (Shift+Insert still pastes, Delete still deletes text). The characters it takes
// are its validator's. The window has acted on F2, F5 and Esc before the editor sees them.
//
// Lives on the user-interface thread.
#pragma once

#include <QLineEdit>

class CellEditor : public QLineEdit {
  Q_OBJECT

 public:
  explicit CellEditor(QWidget* parent);

  // Selects the whole text with the caret at its start, so that a text wider than the box shows
  // its start.
  void SelectWhole();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // A key the grid has, the editor's place in the text considered.
  bool GridKey(const QKeyEvent& event) const;
  // A key bound to an action of the grid (or any other widget the editor lies in).
  bool ActionKey(const QKeyEvent& event) const;
  // The caret stands at `caret`, or the whole text is selected.
  bool AtEdge(qsizetype caret) const;
};
