#include "adjust/cell_editor.h"

#include <QAction>
#include <QKeyEvent>

CellEditor::CellEditor(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
}

void CellEditor::SelectWhole() {
  const auto length = static_cast<int>(text().size());
  setSelection(length, -length);
}

bool CellEditor::event(QEvent* event) {
  // A text box claims Ctrl+Delete and the like before shortcuts act; the grid's actions go first.
  if (event->type() == QEvent::ShortcutOverride && ActionKey(*static_cast<QKeyEvent*>(event))) {
    event->ignore();
    return true;
  }
  return QLineEdit::event(event);
}

bool CellEditor::ActionKey(const QKeyEvent& event) const {
  const QKeySequence pressed(event.keyCombination());
  for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    for (const QAction* action : w->actions()) {
      if (action->shortcut() == pressed) return true;
    }
  }
  return false;
}

bool CellEditor::AtEdge(qsizetype caret) const {
  if (hasSelectedText()) return selectionStart() == 0 && selectedText().size() == text().size();
  return cursorPosition() == caret;
}

bool CellEditor::GridKey(const QKeyEvent& event) const {
  const bool ctrl = event.modifiers() & Qt::ControlModifier;
  switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return true;
    case Qt::Key_Left:
    case Qt::Key_Home:
      return ctrl || AtEdge(0);
    case Qt::Key_Right:
    case Qt::Key_End:
      return ctrl || AtEdge(text().size());
    default:
      // An action's key reaches the editor only while the action is disabled: it does nothing.
      return ActionKey(event);
  }
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
  // An ignored key goes on to the grid.
  if (GridKey(*event)) return event->ignore();
  QLineEdit::keyPressEvent(event);
}
