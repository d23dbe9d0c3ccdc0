/*
 * Opens the find dialog over the grid and answers its requests: Open lists the column titles in
 * on-screen order, and Find scans rows from the active one, tries the requested columns in each
 * row and hands the first matching cell to go_to.
 */
#include "adjust/grid_find_link.h"

#include <QHeaderView>
#include <QTableView>
#include <utility>

#include "adjust/records_model.h"

namespace {

bool Matches(const QString& cell, const FindRequest& request) {
  const Qt::CaseSensitivity cs = request.match_case ? Qt::CaseSensitive : Qt::CaseInsensitive;
  switch (request.match) {
    case MatchKind::kAnyPart:
      return cell.contains(request.text, cs);
    case MatchKind::kWholeField:
      return cell.compare(request.text, cs) == 0;
    case MatchKind::kBeginning:
      return cell.startsWith(request.text, cs);
  }
  return false;
}

}  // namespace

GridFindLink::GridFindLink(QTableView& grid, const RecordsModel& model,
                           std::function<bool(int row, int column)> go_to)
    : grid_(grid), model_(model), go_to_(std::move(go_to)) {}

void GridFindLink::Open(int current) {
  if (!dialog_) {
    // Made once and parented to the grid, so it and its settings carry over from one opening to
    // the next.
    dialog_ = new FindTextDialog(&grid_);
    dialog_->on_find = [this](const FindRequest& request) { return Find(request); };
  }
  const QHeaderView& places = *grid_.horizontalHeader();
  QStringList titles;
  // Place is the on-screen position and logicalIndex maps it to the model column, so a dragged
  // column's title appears where the column now stands.
  for (int place = 0; place < model_.columnCount(); ++place) {
    titles << model_.Traits(places.logicalIndex(place)).title;
  }
  dialog_->Open(QString(), titles, places.visualIndex(current));
}

bool GridFindLink::Find(const FindRequest& request) {
  const int current = model_.Link().ActiveRow();
  int row = request.direction == SearchDirection::kDown ? current + 1 : 0;
  int step = 1;
  if (request.direction == SearchDirection::kUp) {
    row = current - 1;
    step = -1;
  }
  // Displayed and plain texts are the same for these fields, so "Match Format" changes nothing.
  for (; row >= 0 && row < model_.rowCount(); row += step) {
    for (int place : request.columns) {
      const int column = grid_.horizontalHeader()->logicalIndex(place);
      // Stops at the first match and answers whatever go_to answers, so a match that cannot be
      // made current still ends the search.
      if (Matches(model_.Text(row, column), request)) return go_to_(row, column);
    }
  }
  return false;
}
