/*
 * Narrows the runs of a PostingHistoryModel by company, prefix, result and run dates. Each setter
 * stores its value and calls Refilter, which runs filterAcceptsRow again over every source row,
 * and RunAt maps a row in view back to its run in the source. Dates are kept as TDateTime day
 * values, with the upper bound moved one day later so a single less-than test closes the range.
 */
#include "history/history_filter.h"

#include <QDate>
#include <cmath>

#include "history/history_model.h"

namespace {

// An invalid (null) QDate gives no bound, which leaves that end of the range open.
std::optional<TDateTime> Day(const QDate& date) {
  if (!date.isValid()) return std::nullopt;
  return EncodeDate(date.year(), date.month(), date.day());
}

}  // namespace

PostingHistoryFilter::PostingHistoryFilter(QObject* parent) : QSortFilterProxyModel(parent) {}

// Filtering anew as one change of layout: a typed letter can hide tens of thousands of runs
// scattered through the list, which as separate removals a view would follow one by one.
void PostingHistoryFilter::Refilter() {
  invalidate();
}

void PostingHistoryFilter::SetCompany(const QString& company) {
  company_ = company;
  Refilter();
}

void PostingHistoryFilter::SetPrefix(const QString& prefix) {
  prefix_ = prefix;
  Refilter();
}

void PostingHistoryFilter::SetResult(std::optional<RunResult> result) {
  result_ = result;
  Refilter();
}

void PostingHistoryFilter::SetDateRange(const QDate& from, const QDate& to) {
  from_ = Day(from);
  to_ = Day(to);
  // The end becomes the start of the following day so a run late on `to` still passes: `to` 13
  // March is stored as 14 March 00:00, and runs at or after it are rejected.
  if (to_) *to_ += 1;
  Refilter();
}

const HistoryRun& PostingHistoryFilter::RunAt(int row) const {
  const auto* model = static_cast<const PostingHistoryModel*>(sourceModel());
  return model->Run(mapToSource(index(row, 0)).row());
}

bool PostingHistoryFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  const auto* model = qobject_cast<const PostingHistoryModel*>(sourceModel());
  if (model == nullptr) return true;
  const HistoryRun& run = model->Run(sourceRow);
  if (result_ && run.result != *result_) return false;
  // Unreadable entries are tested against the result filter first and then pass only while both
  // text filters are empty; the date bounds are never applied to them.
  if (run.result == RunResult::kUnreadable) return company_.isEmpty() && prefix_.isEmpty();
  if (!company_.isEmpty() && run.company != company_) return false;
  if (!prefix_.isEmpty() && !run.prefix.startsWith(prefix_, Qt::CaseInsensitive)) return false;
  // This compares `started` on the run's own clock as written, not StartedUtc, so each run is
  // filtered by the day it saw.
  if (from_ && run.started < *from_) return false;
  if (to_ && run.started >= *to_) return false;
  return true;
}
