#include "adjust/grid_find_link.h"

#include <QHeaderView>
#include <QTableView>
#include <utility>

#include "adjust/find_dialog.h"
#include "adjust/records_model.h"

GridFindLink::GridFindLink(QTableView& grid, const RecordsModel& model,
                           std::function<bool(int row, int column)> go_to)
    : grid_(grid), model_(model), go_to_(std::move(go_to)) {}

void GridFindLink::Open(int current) {
  if (!dialog_) {
    dialog_ = new FindTextDialog(&grid_);
    dialog_->on_find = [this](const FindRequest& request) { return Find(request); };
  }
  const QHeaderView& places = *grid_.horizontalHeader();
  QStringList titles;
  for (int place = 0; place < model_.columnCount(); ++place) {
    titles << model_.Traits(places.logicalIndex(place)).title;
  }
  dialog_->Open(QString(), titles, places.visualIndex(current));
}

bool GridFindLink::Find(const FindRequest& request) {
  // The dialog names columns by their place on screen.
  FindRequest byColumn = request;
  for (int& column : byColumn.columns) column = grid_.horizontalHeader()->logicalIndex(column);
  // Displayed and plain texts are the same for these fields, so "Match Format" changes nothing.
  const CellTextOf textOf = [this](int row, int column) { return model_.Text(row, column); };
  const std::optional<FoundCell> found =
      FindCell(textOf, model_.rowCount(), model_.Link().ActiveRow(), byColumn);
  return found && go_to_(found->row, found->column);
}
