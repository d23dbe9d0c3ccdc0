// PostingHistoryModel: the runs of the posting history as a table, one row per run (newest
// first) and unreadable lines last, each column a field of the run as the user reads it: dates
// and times in the regional formats, the result in words, a failed run's error or an
// unreadable line's number and reason in the last column.
//
// Read-only; it owns the history it shows. Lives on the user-interface thread.
#pragma once

#include <QAbstractTableModel>

#include "base/format_settings.h"
#include "history/posting_history.h"

class PostingHistoryModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column {
    kStarted,
    kOrigin,
    kUser,
    kServer,
    kCompany,
    kPrefix,
    kPeriod,
    kResult,
    kRowCount,
    kMessage,
    kColumnCount
  };

  PostingHistoryModel(PostingHistory history, const FormatSettings& fs, QObject* parent = nullptr);

  const PostingHistory& History() const { return history_; }
  // REQUIRES: 0 <= row < rowCount().
  const HistoryRun& Run(int row) const { return history_.runs[static_cast<std::size_t>(row)]; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  PostingHistory history_;
  FormatSettings format_settings_;
};

// The words the history uses for a result: "contabilizado", "nada", "error", "ilegible".
QString ResultText(RunResult result);

// The run's start, its period and its message as the list shows them.
QString StartedText(const HistoryRun& run, const FormatSettings& fs);
QString PeriodText(const HistoryRun& run, const FormatSettings& fs);
QString MessageText(const HistoryRun& run);
