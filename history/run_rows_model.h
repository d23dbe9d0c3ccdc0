// RunRowsModel: the rows of the selected run as the procedure returned them, one column per key,
// values as the user reads them (regional decimals and dates, nulls empty), and after them a
// totals row, headed "Total", when some column holds decimals.
//
// Read-only. Lives on the user-interface thread.
#pragma once

#include <QAbstractTableModel>

#include "base/format_settings.h"
#include "history/run_rows.h"

class RunRowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit RunRowsModel(const FormatSettings& fs, QObject* parent = nullptr);

  // Shows `rows` instead of what was shown.
  void SetRows(RunRows rows);
  const RunRows& Rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  bool IsTotalsRow(int row) const;

  RunRows rows_;
  FormatSettings format_settings_;
};
