/*
 * Shows a RunRows as a flat table: the data rows, then one extra row when HasTotals finds some
 * column total. IsTotalsRow marks that extra index, so data reads it from totals instead of rows,
 * sets it bold, and headerData heads it "Total" while other rows are numbered from 1. Numbers are
 * aligned right and everything else left.
 */
#include "history/run_rows_model.h"

#include <QFont>

namespace {

bool IsNumber(const RowValue& value) {
  return value.kind == RowValue::Kind::kInteger || value.kind == RowValue::Kind::kDecimal ||
         value.kind == RowValue::Kind::kFloat;
}

}  // namespace

RunRowsModel::RunRowsModel(const FormatSettings& fs, QObject* parent)
    : QAbstractTableModel(parent), format_settings_(fs) {}

// The reset tells attached views that rows, columns and the totals row may all have changed at
// once.
void RunRowsModel::SetRows(RunRows rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

bool RunRowsModel::IsTotalsRow(int row) const {
  return row == static_cast<int>(rows_.rows.size());
}

int RunRowsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(rows_.rows.size()) + (rows_.HasTotals() ? 1 : 0);
}

int RunRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.columns.size());
}

QVariant RunRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto column = static_cast<std::size_t>(index.column());
  // Without a totals row, no index in range reaches rows.size(), so totals are read only when that
  // row exists.
  const RowValue& value = IsTotalsRow(index.row())
                              ? rows_.totals[column]
                              : rows_.rows[static_cast<std::size_t>(index.row())][column];
  switch (role) {
    case Qt::DisplayRole:
      return DisplayText(value, format_settings_);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue((IsNumber(value) ? Qt::AlignRight : Qt::AlignLeft) |
                                 Qt::AlignVCenter);
    case Qt::FontRole:
      if (IsTotalsRow(index.row())) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    default:
      return {};
  }
}

QVariant RunRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Horizontal) return rows_.columns.value(section);
  return IsTotalsRow(section) ? QStringLiteral("Total") : QString::number(section + 1);
}
