// PostedRows: the rows the posting procedure returned, as values the posting record and the
// command's table show: every column by name, each value typed for writing out without loss.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TDataSet;

struct PostedValue {
  enum class Kind { kNull, kInteger, kFloat, kBoolean, kText };
  Kind kind = Kind::kNull;
  std::int64_t integer = 0;  // kInteger; kBoolean: 0 or 1
  double number = 0;         // kFloat
  // kText: text as it stands; a date "2026-10-01", a date and time "2026-10-01T08:30:00", a
  // time "08:30:00" (to the second); a decimal in its column's scale with "." ("32900.00"), never
  // through floating point.
  std::string text{};

  bool operator==(const PostedValue&) const = default;
};

struct PostedRows {
  std::vector<std::string> columns;            // the field names, in column order
  std::vector<std::vector<PostedValue>> rows;  // one value per column

  bool empty() const { return rows.empty(); }
};

// Every row `dataSet` holds, from the first; leaves it on its last row.
// REQUIRES: `dataSet` is open.
PostedRows ReadPostedRows(TDataSet& dataSet);
