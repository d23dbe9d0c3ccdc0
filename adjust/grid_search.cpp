/*
 * Carries both of the grid's searches. The incremental one keeps its text and active flag, extends
 * the text from keys and moves with SearchFor. Find answers the find dialog's requests by scanning
 * rows and then columns. Both make a cell current only through cellFound, emitted inside MoveTo
 * with moving_ set, and changed announces any start, stop or new text.
 */
#include "adjust/grid_search.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTableView>

#include "adjust/records_model.h"
#include "adjust/typed_keys.h"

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

GridSearch::GridSearch(QTableView& grid, const RecordsModel& model)
    : QObject(&grid), grid_(grid), model_(model) {}

void GridSearch::Start() {
  active_ = true;
  text_.clear();
  emit changed();
}

void GridSearch::Stop() {
  if (!active_) return;
  active_ = false;
  text_.clear();
  emit changed();
}

void GridSearch::MoveTo(int row, int column) {
  // While the slot runs, Moving() is true, so the grid's reaction to this move does not end the
  // search; the earlier value returns even if a slot throws.
  const QScopedValueRollback<bool> moving(moving_, true);
  emit cellFound(row, column);
}

bool GridSearch::SearchFor(const QString& text, int column, int from, bool up) {
  int row = from;
  // Upwards is a plain case-insensitive loop that ends at -1 when no row from `from` upwards
  // matches.
  if (up) {
    while (row >= 0 && !model_.Text(row, column).startsWith(text, Qt::CaseInsensitive)) --row;
  } else {
    // Without MatchCaseSensitive, match compares case-insensitively; without MatchWrap it scans
    // down from `from` and returns at most this one hit.
    const QModelIndexList found =
        model_.match(model_.index(from, column), Qt::DisplayRole, text, 1, Qt::MatchStartsWith);
    row = found.isEmpty() ? -1 : found.first().row();
  }
  if (row < 0) return false;
  // Keeps the row's own letters, so typing "ab" that finds "Abc" leaves "Ab" as the text.
  text_ = model_.Text(row, column).left(text.size());
  MoveTo(row, column);
  emit changed();
  return true;
}

bool GridSearch::Key(const QKeyEvent& event, int row, int column, bool browsing) {
  const Qt::KeyboardModifiers mods = event.modifiers() & kKeyModifiers;
  const bool ctrl = mods == Qt::ControlModifier;
  const int key = event.key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    const bool back = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    if (ctrl || back) {
      // Starts from the row after the current one, or the one before it; going back from row 0
      // starts at -1 and nothing moves.
      SearchFor(text_, column, back ? row - 1 : row + 1, back);
      return true;
    }
    // Enter ends the search and then moves on as usual.
    Stop();
    return false;
  }
  if ((ctrl && key == Qt::Key_V) || (mods == Qt::ShiftModifier && key == Qt::Key_Insert)) {
    const QString pasted = QGuiApplication::clipboard()->text();
    // True even while not browsing, so the grid's own keys never see the paste; a text no row
    // begins with leaves text_ unchanged.
    if (browsing) SearchFor(text_ + pasted, column, 0, false);
    return true;
  }
  if (key == Qt::Key_Backspace && mods == Qt::NoModifier) {
    // A character outside the basic plane takes two code units.
    const bool pair = text_.size() >= 2 && text_.back().isLowSurrogate();
    // Chopping an empty text removes nothing, yet changed is still emitted.
    text_.chop(pair ? 2 : 1);
    emit changed();
    return true;
  }
  const QString typed = TypedText(event);
  if (typed.isEmpty()) return false;
  if (browsing) SearchFor(text_ + typed, column, 0, false);
  return true;
}

void GridSearch::OpenDialog(int current) {
  if (!dialog_) {
    dialog_ = new FindTextDialog(&grid_);
    connect(dialog_, &FindTextDialog::findRequested, this, &GridSearch::Find);
  }
  const QHeaderView& places = *grid_.horizontalHeader();
  QStringList titles;
  for (int place = 0; place < model_.columnCount(); ++place) {
    titles << model_.Traits(places.logicalIndex(place)).title;
  }
  dialog_->Open(QString(), titles, places.visualIndex(current));
}

void GridSearch::Find(const FindRequest& request) {
  const int current = model_.Link().ActiveRow();
  const bool up = request.direction == SearchDirection::kUp;
  const int step = up ? -1 : 1;
  // Down starts below the current row, Up above it, and any other direction at row 0.
  int row = up ? current - 1 : request.direction == SearchDirection::kDown ? current + 1 : 0;
  // Displayed and plain texts are the same for these fields, so "Match Format" changes nothing.
  for (; row >= 0 && row < model_.rowCount(); row += step) {
    // Each row tries every requested column in the order given before the next row is tried.
    for (int place : request.columns) {
      const int column = grid_.horizontalHeader()->logicalIndex(place);
      if (!Matches(model_.Text(row, column), request)) continue;
      MoveTo(row, column);
      dialog_->Found();
      return;
    }
  }
}
