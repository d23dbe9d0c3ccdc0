// PostingHistoryFilter: the runs of a PostingHistoryModel that the history's filters let
// through: a company (exactly), a prefix (the runs whose prefix starts with the typed text, in
// any case), a result, and a range of run dates. An empty value lets every run through.
//
// Unreadable lines belong to no company, prefix or date: they show while no company or prefix
// is chosen and the result is "all" or "ilegible".
#pragma once

#include <QSortFilterProxyModel>
#include <optional>

#include "history/posting_history.h"

class PostingHistoryFilter : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit PostingHistoryFilter(QObject* parent = nullptr);

  // Each changes the rows in view at once.
  void SetCompany(const QString& company);
  void SetPrefix(const QString& prefix);
  void SetResult(std::optional<RunResult> result);
  // Run dates from `from` to `to`, both included; a null date leaves that end open.
  void SetDateRange(const QDate& from, const QDate& to);

  // The run a row of this filter shows. REQUIRES: the source is a PostingHistoryModel and the
  // row is in view.
  const HistoryRun& RunAt(int row) const;

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  void Refilter();

  QString company_;
  QString prefix_;
  std::optional<RunResult> result_;
  std::optional<TDateTime> from_;
  std::optional<TDateTime> to_;  // the day after the last one
};
