// The rows a posting run returned, read from its record line when the run is selected, typed
// for showing, exporting and printing, with the totals of the columns that hold decimals.
//
// The record writes integers as numbers, decimals as strings with their column's scale
// ("32900.00"), dates as ISO strings ("2026-10-01", "2026-10-01T08:30:00") and nulls as null; a
// decimal is a string of digits with one "." (a string of digits alone is text: a code such as
// "0012" reads the same). Columns are the keys of the first row, in the order written.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "base/date_time.h"
#include "base/format_settings.h"

struct HistoryRun;

struct RowValue {
  enum class Kind : std::uint8_t { kNull, kInteger, kDecimal, kFloat, kDate, kDateTime, kText };
  Kind kind = Kind::kNull;
  int scale = 0;            // kDecimal: digits after the point
  std::int64_t number = 0;  // kInteger; kDecimal: the value times 10^scale
  double real = 0;          // kFloat
  TDateTime date = 0;       // kDate, kDateTime
  QString text{};           // kText; other JSON (true, a list) as compact JSON
};

struct RunRows {
  QStringList columns;
  std::vector<std::vector<RowValue>> rows;  // one value per column
  // Per column: the sum (kDecimal, in the column's largest scale) where every value that is not
  // null is a decimal and one at least is; kNull elsewhere, and where the sum would overflow.
  std::vector<RowValue> totals;
  QString problem;  // why the rows could not be read; empty when they were

  bool HasTotals() const;
};

// The rows of the line `line` of the record (its "filas").
RunRows ParseRunRows(QByteArrayView line);

// The rows of `run`, read again from its place in the record at `path`.
RunRows ReadRunRows(const QString& path, const HistoryRun& run);

// A value as the user reads it: decimals with the regional separator and their scale, dates in
// the regional short date format (and long time format), nulls empty.
QString DisplayText(const RowValue& value, const FormatSettings& fs);
// The same for a spreadsheet: dates and times in ISO form, which every spreadsheet reads as dates.
QString SpreadsheetText(const RowValue& value, const FormatSettings& fs);
