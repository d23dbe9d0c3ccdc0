// The current row of a cursor as the connection layer keeps it: every column's value in the native
// bytes of its field type (see db/dataset/field_type.h), read with one driver call per row.
#pragma once

#include <cstdint>
#include <vector>

#include "db/driver/sql_driver.h"
#include "db/sql/sql_columns.h"
#include "db/sql/sql_error.h"

// One column's value in the current row.
class ColumnValue {
 public:
  bool IsNull() const { return is_null_; }
  const std::uint8_t* Data() const { return bytes_.data(); }
  std::uint32_t Size() const { return size_; }

 private:
  friend class SQLRow;
  bool is_null_ = true;
  std::uint32_t size_ = 0;
  // Room for the longest value of the column, so that reading a row allocates nothing (blobs
  // aside, whose length no column states).
  std::vector<std::uint8_t> bytes_;
};

class SQLRow {
 public:
  // A row of `columns`, as the cursor describes them; every value null until read.
  explicit SQLRow(const std::vector<SQLColumnDesc>& columns);
  SQLRow(const SQLRow&) = delete;
  SQLRow& operator=(const SQLRow&) = delete;

  // Reads the current row of `cursor`. Failures are raised as composed messages remembered in
  // `last`; the values are then undefined until the next read.
  void Read(ISQLCursor& cursor, LastDriverError& last);

  std::size_t size() const { return values_.size(); }
  const ColumnValue& operator[](std::size_t index) const { return values_[index]; }
  // Hands the values over, leaving the row empty.
  std::vector<ColumnValue> TakeValues() { return std::move(values_); }

 private:
  std::vector<SqlType> types_;
  std::vector<ColumnValue> values_;
  std::vector<SQLColumnBuffer> buffers_;  // pointing into values_' bytes
};
