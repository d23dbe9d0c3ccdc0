/*
 * Creates the grid's actions, one per Command, and keeps their enabled states in step with the
 * data set through the data link. Each action starts disabled and is added to the grid with a
 * widget-with-children shortcut, so its key works while the focus is in the grid or its cell
 * editor. Only navigator commands are connected here; Act runs them through a table of TDataSet
 * member pointers inside RunHandler.
 */
#include "adjust/grid_actions.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "errors/default_error_display.h"
#include "ui/ui_services.h"

GridActions::GridActions(UiServices& ui, QWidget& grid) : QObject(&grid), ui_(ui) {
  struct Definition {
    const char* name;
    QKeySequence shortcut;
  };
  // The table is indexed by Command, because Act casts the loop index straight to it.
  static const Definition kDefinitions[kCount] = {
      {"First", {}},
      {"Prior", {}},
      {"Next", {}},
      {"Last", {}},
      {"Insert", QKeySequence(Qt::Key_Insert)},
      {"Delete", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
      {"Cancel", {}},
      {"Search", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {"CopyFromAbove", QKeySequence(Qt::CTRL | Qt::Key_Apostrophe)},
  };
  for (int c = 0; c < kCount; ++c) {
    auto* action = new QAction(QString::fromUtf8(kDefinitions[c].name), this);
    action->setObjectName(kDefinitions[c].name);
    action->setShortcut(kDefinitions[c].shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setEnabled(false);
    if (c < kNavigatorButtons) {
      connect(action, &QAction::triggered, this, [this, c] { Act(static_cast<Command>(c)); });
    }
    grid.addAction(action);
    actions_[static_cast<std::size_t>(c)] = action;
  }
}

void GridActions::SetDataSource(TDataSource* source) {
  TDataLink::SetDataSource(source);
  UpdateEnabled();
}

void GridActions::UpdateEnabled() {
  const TDataSet* data = DataSet();
  const bool active = Active() && data;
  const bool canModify = active && data->CanModify();
  const bool up = active && !data->Bof();
  const bool down = active && !data->Eof();
  // The entries follow the order of kDefinitions. For example, on the first record Bof is true, so
  // First and Prior are disabled; Delete also needs a non-empty set, and Cancel needs an edit in
  // progress.
  const bool enabled[kCount] = {
      up,     up,     down, down, canModify, canModify && !data->IsEmpty(), canModify && Editing(),
      active, active,
  };
  for (int c = 0; c < kCount; ++c) actions_[static_cast<std::size_t>(c)]->setEnabled(enabled[c]);
}

void GridActions::Act(Command command) {
  // In the order of the commands.
  static constexpr void (TDataSet::*kActions[kNavigatorButtons])() = {
      &TDataSet::First,  &TDataSet::Prior,  &TDataSet::Next,   &TDataSet::Last,
      &TDataSet::Insert, &TDataSet::Delete, &TDataSet::Cancel,
  };
  TDataSet* data = DataSet();
  if (!data) return;
  // A QPointer, so a focus widget destroyed while the confirmation box was up becomes null.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  RunHandler(ui_, [&] {
    if (command != kDelete || ui_.Confirm("Delete record?")) (data->*kActions[command])();
  });
  if (command != kDelete || !focus) return;
  // The confirmation box took the focus for a while; a cell editor closed meanwhile leaves it to
  // the grid.
  auto* grid = qobject_cast<QWidget*>(parent());
  (focus->isVisible() || !grid ? focus.data() : grid)->setFocus(Qt::OtherFocusReason);
}
