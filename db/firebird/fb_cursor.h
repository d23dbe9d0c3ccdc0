// FbCursor: ISQLCursor over the rows of one execution of a statement. When the rows run out, or
// when the cursor is released first, the statement's own transaction is committed, so a selectable
// procedure that writes keeps what it wrote.
//
// In its own transaction a cursor fetches up to its rowset size of rows at a time, back to back,
// and hands them out one by one: the engine's work then runs in a stretch, not interleaved with
// the caller's, which keeps both in the processor's caches. The end of the rows, and a failed
// fetch, reach the caller at the row where they happened; only then is the transaction ended.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/firebird/fb_object.h"
#include "db/firebird/fb_statement.h"

class FbCursor : public FbObject<ISQLCursor> {
 public:
  // `singleRow`: the one row is in the buffers already (an executed procedure's outputs).
  // `rowsetSize`: the rows to fetch at a time.
  FbCursor(std::shared_ptr<FbStatement> statement, bool singleRow, int rowsetSize = 1);
  ~FbCursor() override;

  SQLResult getColumnCount(std::uint16_t& count) override;
  SQLResult getColumnName(std::uint16_t column, std::string& name) override;
  SQLResult getColumnType(std::uint16_t column, SqlType& type, SqlSubType& subType) override;
  SQLResult getColumnLength(std::uint16_t column, std::uint32_t& length) override;
  SQLResult getColumnPrecision(std::uint16_t column, std::int16_t& precision) override;
  SQLResult getColumnScale(std::uint16_t column, std::int16_t& scale) override;
  SQLResult isNullable(std::uint16_t column, bool& nullable) override;
  SQLResult isReadOnly(std::uint16_t column, bool& readOnly) override;

  SQLResult next() override;

  SQLResult getString(std::uint16_t column, std::string& value, bool& isNull) override;
  SQLResult getShort(std::uint16_t column, std::int16_t& value, bool& isNull) override;
  SQLResult getLong(std::uint16_t column, std::int32_t& value, bool& isNull) override;
  SQLResult getInt64(std::uint16_t column, std::int64_t& value, bool& isNull) override;
  SQLResult getDouble(std::uint16_t column, double& value, bool& isNull) override;
  SQLResult getBcd(std::uint16_t column, TBcd& value, bool& isNull) override;
  SQLResult getDate(std::uint16_t column, std::int32_t& value, bool& isNull) override;
  SQLResult getTime(std::uint16_t column, std::int32_t& value, bool& isNull) override;
  SQLResult getTimeStamp(std::uint16_t column, SQLTimeStamp& value, bool& isNull) override;
  SQLResult getBytes(std::uint16_t column, std::vector<std::uint8_t>& value, bool& isNull) override;
  SQLResult getBlobSize(std::uint16_t column, std::uint32_t& size, bool& isNull) override;
  SQLResult getBlob(std::uint16_t column, std::vector<std::uint8_t>& value, bool& isNull) override;
  SQLResult getRow(SQLColumnBuffer* columns, std::uint16_t count) override;
  SQLResult readRow(SQLColumnBuffer* columns, std::uint16_t count) override;

 private:
  enum class State { BeforeFirst, OnRow, AtEnd };

  // How a column is read into a caller's buffer: chosen once from its description, so that a row
  // pays only for copying and converting its values.
  enum class RowRead : std::uint8_t {
    Text,
    Bytes,
    Int16,
    Boolean,
    Int32,
    Int64,
    Float,
    Double,
    DecimalOfInt16,
    DecimalOfInt32,
    DecimalOfInt64,
    Date,
    Time,
    Timestamp,
    // Never bound to a buffer:
    Skip,  // a blob: read on its own
    Unreadable,
  };
  struct RowColumn {
    RowRead read;
    bool fixedText;          // CHAR: its padding is dropped under the TrimChar option
    std::uint8_t precision;  // a decimal's, as getBcd answers it
    std::uint8_t scale;      // a decimal's
    // A decimal's narrow packing (PackNarrowBcd): its header for values of each sign, its shift.
    std::uint8_t shift;
    std::uint16_t header;
    std::uint16_t negativeHeader;
    // The bytes a buffer needs for any value of the column; 0 for text and bytes, whose every
    // value is checked against the buffer.
    std::uint32_t room;
    // A decimal's magnitudes below this pack in one piece (PackNarrowBcd); 0: none do.
    std::uint64_t narrowBelow;
    const short* nullFlag;  // below 0 for a null; never so when the column cannot be null
    const char* data;
    const XSQLVAR* var;
  };
  // A column of the row as bound to the caller's buffer.
  struct BoundColumn {
    RowColumn column;
    void* out;           // the buffer's data
    std::uint32_t size;  // and its size
    SQLColumnBuffer* buffer;
  };
  static RowColumn RowColumnOf(const XSQLVAR& var, const ColumnShape& shape);

  // Checks the caller's buffers and keeps the columns to read into them in bound_.
  SQLResult Bind(SQLColumnBuffer* columns, std::uint16_t count);
  // The row read's rarer columns, kept out of its loop: text and bytes (false when they do not fit
  // the buffer) and timestamps.
  [[gnu::noinline]] static bool PutChars(const BoundColumn& bound, bool trim);
  [[gnu::noinline]] static void PutTimestamp(const BoundColumn& bound);
  // Writes the current row's values into the bound buffers.
  [[gnu::always_inline]] inline SQLResult ReadBound();
  // A scaled integer as the column's packed decimal at `out`; answers its length.
  [[gnu::always_inline]] static inline std::uint32_t StoreDecimal(void* out, std::int64_t integer,
                                                                  const RowColumn& column);
  [[gnu::noinline]] SQLResult TooSmall();
  // Whether the cursor stands on a row of its own execution; NotOnOwnRow says why not.
  bool OnOwnRow() const { return state_ == State::OnRow && (singleRow_ || Current()); }
  [[gnu::noinline]] SQLResult NotOnOwnRow();

  bool Current() const { return statement_->generation == generation_; }
  // The column's entry when `column` is valid; null with the failure in `result` otherwise.
  const XSQLVAR* Column(std::uint16_t column, SQLResult& result);
  // As Column, and also requires a current row; sets isNull. Null too, with `result` untouched, for
  // a null value: a getter then has nothing to read.
  const XSQLVAR* Value(std::uint16_t column, bool& isNull, SQLResult& result);
  // getInt64's value, refused (`outOfRange`) when it does not fit T.
  template <typename T>
  SQLResult Narrowed(std::uint16_t column, T& value, bool& isNull, const char* outOfRange);
  // The integer value of an integer column (scaled ones unscaled), false for other types.
  static bool IntegerOf(const XSQLVAR& var, std::int64_t& value);
  // The decimal value of a scaled integer column, as getBcd answers it.
  static TBcd BcdOf(const XSQLVAR& var, const ColumnShape& shape, std::int64_t integer);
  // The day number (or, with `time`, the milliseconds of the day) of a DATE (TIME) or TIMESTAMP
  // column, for getDate and getTime.
  SQLResult DateOrTime(std::uint16_t column, std::int32_t& value, bool& isNull, bool time);
  SQLResult ReadBlob(std::uint16_t column, const XSQLVAR& var);
  // The rows ran out (`fetched` 100) or the fetch failed: the statement is finished either way.
  // Kept apart from next(), whose every call but the last reads a row.
  [[gnu::noinline]] SQLResult FetchEnded(ISC_STATUS fetched, const ISC_STATUS* status);
  // Keeps how the fetching ended, for ReachEnd.
  void KeepEnd(ISC_STATUS fetched, const ISC_STATUS* status);
  // The caller has reached the kept end: the statement is finished, committing at the end of the
  // rows and rolling back after a failure.
  SQLResult ReachEnd();
  // next() for a cursor that fetches ahead: the following fetched row back into the statement's
  // buffers, fetching the next rowset first when none is left.
  SQLResult NextFetchedAhead();
  // Fetches up to a rowset of rows into fetchedRows_, stopping at the end or a failure (KeepEnd).
  void FetchAhead();

  std::shared_ptr<FbStatement> statement_;
  int generation_;
  State state_;
  bool singleRow_;
  std::uint16_t columnCount_;
  std::vector<RowColumn> row_;
  // The columns readRow writes, and the array of buffers they were bound to (null: none).
  std::vector<BoundColumn> bound_;
  const SQLColumnBuffer* boundTo_ = nullptr;
  // Fetching ahead (readAhead_ above 1): rows fetched and not yet handed out, each a copy of the
  // statement's row block, and how the fetching ended (0: it has not).
  int readAhead_ = 1;
  std::vector<char> fetchedRows_;
  std::size_t fetchedCount_ = 0;
  std::size_t handedOut_ = 0;
  ISC_STATUS endedWith_ = 0;
  SQLResult endCode_ = kSqlSuccess;
  std::string endError_;
  // The last blob read, kept so that a size query and a read of the same value fetch it once.
  int blobColumn_ = -1;
  std::vector<std::uint8_t> blob_;
};
