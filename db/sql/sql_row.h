// The current row of a cursor as the connection layer keeps it: every column's value in the native
// bytes of its field type (see db/dataset/field_type.h), read with one driver call per row.
#pragma once

#include <cstdint>
#include <vector>

#include "db/driver/sql_driver.h"
#include "db/sql/sql_columns.h"
#include "db/sql/sql_error.h"

// One column's value, copied out of a row.
class ColumnValue {
 public:
  ColumnValue(bool isNull, const std::uint8_t* data, std::uint32_t size)
      : is_null_(isNull), bytes_(data, data + (isNull ? 0 : size)) {}

  bool IsNull() const { return is_null_; }
  const std::uint8_t* Data() const { return bytes_.data(); }
  std::uint32_t Size() const { return static_cast<std::uint32_t>(bytes_.size()); }

 private:
  bool is_null_;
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

  std::size_t size() const { return buffers_.size(); }
  // REQUIRES: index < size(). Data and Size stay valid until the next read.
  bool IsNull(std::size_t index) const { return buffers_[index].isNull; }
  const std::uint8_t* Data(std::size_t index) const {
    return static_cast<const std::uint8_t*>(buffers_[index].data);
  }
  std::uint32_t Size(std::size_t index) const { return buffers_[index].length; }
  // Copies of every value.
  std::vector<ColumnValue> Values() const;

 private:
  // The columns the driver's row read leaves: blobs read on their own, timestamps converted.
  [[gnu::noinline]] void ReadRest(ISQLCursor& cursor, LastDriverError& last);

  // Room for the longest value of each column, so that reading a row allocates nothing (blobs
  // aside, whose length no column states).
  std::vector<std::vector<std::uint8_t>> storage_;
  // Pointing into storage_; a cursor keeps them from one row to the next (readRow), so only the
  // blobs' entries, which it does not read, change after construction.
  std::vector<SQLColumnBuffer> buffers_;
  // The columns the driver's row read leaves for a second step.
  std::vector<std::uint16_t> blobs_;
  std::vector<std::uint16_t> timestamps_;
};
