#include "db/firebird/fb_cursor.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "db/firebird/fb_values.h"

namespace {

template <typename T>
T Read(const char* data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

template <typename T>
T Read(const XSQLVAR& var) {
  return Read<T>(var.sqldata);
}

// The most memory a cursor holds in rows fetched ahead: a rowset of wide rows is fetched fewer at a
// time, and a row wider than half of it one at a time.
constexpr std::size_t kFetchAheadBytes = 64 * 1024;

// The null indicator of a column that cannot be null.
constexpr short kNeverNull = 0;

int SqlKind(const XSQLVAR& var) {
  return var.sqltype & ~1;
}

// The value of a CHAR column: its declared characters, without the padding that makes room for
// the widest ones.
std::string_view FixedText(const XSQLVAR& var) {
  return FixedTextValue({var.sqldata, static_cast<std::size_t>(var.sqllen)}, var.sqlsubtype & 0xFF);
}

// The characters of a CHAR or VARCHAR column; a CHAR's trailing blanks are dropped when `trim`.
std::string_view Chars(const XSQLVAR& var, bool trim) {
  if (SqlKind(var) == SQL_VARYING) {
    return {var.sqldata + sizeof(short),
            std::min<std::size_t>(Read<std::uint16_t>(var), static_cast<std::size_t>(var.sqllen))};
  }
  std::string_view text = FixedText(var);
  if (trim) {
    const std::size_t end = text.find_last_not_of(' ');
    text = text.substr(0, end == std::string_view::npos ? 0 : end + 1);
  }
  return text;
}

// A value written to a bound buffer, which has room for it; answers its length.
template <typename T>
std::uint32_t Store(void* out, const T& value) {
  std::memcpy(out, &value, sizeof value);
  return sizeof value;
}

std::uint32_t Store(void* out, std::string_view chars) {
  std::memcpy(out, chars.data(), chars.size());
  return static_cast<std::uint32_t>(chars.size());
}

// The decimals of an integer column read as a decimal.
int DecimalScale(const XSQLVAR& var) {
  return var.sqlscale < 0 ? -var.sqlscale : 0;
}

// The precision getBcd answers for an integer column: a decimal's own, any other integer's widest.
int DecimalPrecision(const XSQLVAR& var, const ColumnShape& shape) {
  const int precision =
      std::max<int>(shape.type == SqlType::Bcd ? shape.precision : 19, DecimalScale(var));
  return std::min(precision, kMaxBcdDigits);
}

}  // namespace

FbCursor::FbCursor(std::shared_ptr<FbStatement> statement, bool singleRow, int rowsetSize)
    : statement_(std::move(statement)),
      generation_(statement_->generation),
      state_(State::BeforeFirst),
      singleRow_(singleRow),
      columnCount_(static_cast<std::uint16_t>(statement_->shapes.size())) {
  const std::vector<ColumnShape>& shapes = statement_->shapes;
  row_.reserve(shapes.size());
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    row_.push_back(RowColumnOf(statement_->out.Var(static_cast<int>(i)), shapes[i]));
  }
  // Only in a transaction of its own: in the session's, the caller's other statements may change
  // what the rows not yet fetched would be.
  const std::size_t rowSize = statement_->out.RowSize();
  if (!singleRow_ && statement_->ownTransaction && rowSize > 0) {
    const std::size_t fit = std::max<std::size_t>(kFetchAheadBytes / rowSize, 1);
    readAhead_ = static_cast<int>(std::min(static_cast<std::size_t>(rowsetSize), fit));
  }
}

FbCursor::RowColumn FbCursor::RowColumnOf(const XSQLVAR& var, const ColumnShape& shape) {
  RowColumn column{.read = RowRead::Unreadable,
                   .fixedText = SqlKind(var) == SQL_TEXT,
                   .precision = 0,
                   .scale = 0,
                   .shift = 0,
                   .header = 0,
                   .negativeHeader = 0,
                   .room = 0,
                   .narrowBelow = 0,
                   .nullFlag = (var.sqltype & 1) ? var.sqlind : &kNeverNull,
                   .data = var.sqldata,
                   .var = &var};
  switch (shape.type) {
    case SqlType::Blob:
      column.read = RowRead::Skip;
      break;
    case SqlType::Text:
      column.read = RowRead::Text;
      break;
    case SqlType::Bytes:
    case SqlType::VarBytes:
      column.read = RowRead::Bytes;
      break;
    case SqlType::Int16:
      column.read = RowRead::Int16;
      column.room = sizeof(std::int16_t);
      break;
    case SqlType::Boolean:
      column.read = RowRead::Boolean;
      column.room = sizeof(std::int16_t);
      break;
    case SqlType::Int32:
      column.read = RowRead::Int32;
      column.room = sizeof(std::int32_t);
      break;
    case SqlType::Int64:
      column.read = RowRead::Int64;
      column.room = sizeof(std::int64_t);
      break;
    case SqlType::Float:
      column.read = SqlKind(var) == SQL_FLOAT ? RowRead::Float : RowRead::Double;
      column.room = sizeof(double);
      break;
    case SqlType::Bcd:
    case SqlType::FmtBcd: {
      const int kind = SqlKind(var);
      column.read = kind == SQL_SHORT  ? RowRead::DecimalOfInt16
                    : kind == SQL_LONG ? RowRead::DecimalOfInt32
                                       : RowRead::DecimalOfInt64;
      column.precision = static_cast<std::uint8_t>(DecimalPrecision(var, shape));
      column.scale = static_cast<std::uint8_t>(DecimalScale(var));
      column.room = sizeof(TBcd);
      if (column.precision <= 16) {
        column.narrowBelow = 1;
        for (int i = 0; i < column.precision; ++i) column.narrowBelow *= 10;
        column.shift = static_cast<std::uint8_t>(64 - 4 * column.precision);
        column.header = NarrowBcdHeader(column.precision, column.scale);
        column.negativeHeader =
            NarrowBcdHeader(column.precision, static_cast<std::uint8_t>(column.scale | 0x80));
      }
      break;
    }
    case SqlType::Date:
      column.read = RowRead::Date;
      column.room = sizeof(std::int32_t);
      break;
    case SqlType::Time:
      column.read = RowRead::Time;
      column.room = sizeof(std::int32_t);
      break;
    case SqlType::Timestamp:
      column.read = RowRead::Timestamp;
      column.room = sizeof(SQLTimeStamp);
      break;
    default:
      break;
  }
  return column;
}

FbCursor::~FbCursor() {
  if (Current()) {
    std::string ignored;
    statement_->Finish(true, ignored);
  }
}

const XSQLVAR* FbCursor::Column(std::uint16_t column, SQLResult& result) {
  if (!Current() && !singleRow_) {
    result = Fail(kSqlInvalidHandle, "Cursor is no longer open");
    return nullptr;
  }
  if (column < 1 || column > statement_->shapes.size()) {
    result = Fail(kSqlOutOfRange, "Column number out of range");
    return nullptr;
  }
  return &statement_->out.Var(column - 1);
}

const XSQLVAR* FbCursor::Value(std::uint16_t column, bool& isNull, SQLResult& result) {
  // The common case first, with the fewest tests: every field of every fetched row comes here.
  if (state_ == State::OnRow && column >= 1 && column <= statement_->shapes.size() &&
      (singleRow_ || Current())) {
    const XSQLVAR* var = &statement_->out.Var(column - 1);
    isNull = (var->sqltype & 1) && *var->sqlind < 0;
    return var;
  }
  const XSQLVAR* var = Column(column, result);
  if (!var) return nullptr;
  if (state_ != State::OnRow) {
    result = Fail(kSqlEof, "No current row");
    return nullptr;
  }
  isNull = (var->sqltype & 1) && *var->sqlind < 0;
  return var;
}

SQLResult FbCursor::getColumnCount(std::uint16_t& count) {
  count = static_cast<std::uint16_t>(statement_->shapes.size());
  return kSqlSuccess;
}

SQLResult FbCursor::getColumnName(std::uint16_t column, std::string& name) {
  SQLResult r = kSqlSuccess;
  if (!Column(column, r)) return r;
  name = statement_->names[column - 1];
  return kSqlSuccess;
}

SQLResult FbCursor::getColumnType(std::uint16_t column, SqlType& type, SqlSubType& subType) {
  SQLResult r = kSqlSuccess;
  if (!Column(column, r)) return r;
  type = statement_->shapes[column - 1].type;
  subType = statement_->shapes[column - 1].subType;
  return kSqlSuccess;
}

SQLResult FbCursor::getColumnLength(std::uint16_t column, std::uint32_t& length) {
  SQLResult r = kSqlSuccess;
  if (!Column(column, r)) return r;
  length = statement_->shapes[column - 1].length;
  return kSqlSuccess;
}

SQLResult FbCursor::getColumnPrecision(std::uint16_t column, std::int16_t& precision) {
  SQLResult r = kSqlSuccess;
  if (!Column(column, r)) return r;
  precision = statement_->shapes[column - 1].precision;
  return kSqlSuccess;
}

SQLResult FbCursor::getColumnScale(std::uint16_t column, std::int16_t& scale) {
  SQLResult r = kSqlSuccess;
  if (!Column(column, r)) return r;
  scale = statement_->shapes[column - 1].scale;
  return kSqlSuccess;
}

SQLResult FbCursor::isNullable(std::uint16_t column, bool& nullable) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Column(column, r);
  if (!var) return r;
  nullable = (var->sqltype & 1) != 0;
  return kSqlSuccess;
}

SQLResult FbCursor::isReadOnly(std::uint16_t column, bool& readOnly) {
  SQLResult r = kSqlSuccess;
  if (!Column(column, r)) return r;
  readOnly = statement_->readOnly[column - 1];
  return kSqlSuccess;
}

SQLResult FbCursor::next() {
  blobColumn_ = -1;
  if (state_ == State::AtEnd) return kSqlNoMoreRows;
  if (singleRow_) {
    state_ = state_ == State::BeforeFirst ? State::OnRow : State::AtEnd;
    return state_ == State::OnRow ? kSqlSuccess : kSqlNoMoreRows;
  }
  if (!Current() || !statement_->cursorOpen) {
    return Fail(kSqlInvalidHandle, "Cursor is no longer open");
  }
  if (readAhead_ > 1) return NextFetchedAhead();
  FbStatement& st = *statement_;
  ISC_STATUS status[ISC_STATUS_LENGTH];
  const ISC_STATUS fetched =
      st.Api().dsql_fetch(status, &st.handle, st.Session().dialect, st.out.get());
  if (fetched == 0) {
    state_ = State::OnRow;
    return kSqlSuccess;
  }
  return FetchEnded(fetched, status);
}

SQLResult FbCursor::FetchEnded(ISC_STATUS fetched, const ISC_STATUS* status) {
  KeepEnd(fetched, status);
  return ReachEnd();
}

void FbCursor::KeepEnd(ISC_STATUS fetched, const ISC_STATUS* status) {
  endedWith_ = fetched;
  // The status's texts may not outlive the next call into the client library.
  if (fetched != 100) {
    endError_ = statement_->Session().FailureText(status);
    endCode_ = statement_->Session().FailureCode();
  }
}

SQLResult FbCursor::ReachEnd() {
  FbStatement& st = *statement_;
  state_ = State::AtEnd;
  std::string error;
  if (endedWith_ == 100) {
    // The statement is complete: what it did is committed now.
    if (!st.Finish(true, error)) return Fail(st.Session().FailureCode(), error);
    return kSqlNoMoreRows;
  }
  st.Finish(false, error);
  return Fail(endCode_, endError_);
}

SQLResult FbCursor::NextFetchedAhead() {
  Sqlda& out = statement_->out;
  if (handedOut_ == fetchedCount_) {
    if (endedWith_ != 0) return ReachEnd();
    FetchAhead();
    if (fetchedCount_ == 0) return ReachEnd();
  }
  std::memcpy(out.Row(), fetchedRows_.data() + handedOut_ * out.RowSize(), out.RowSize());
  ++handedOut_;
  state_ = State::OnRow;
  return kSqlSuccess;
}

void FbCursor::FetchAhead() {
  FbStatement& st = *statement_;
  Sqlda& out = st.out;
  const std::size_t rowSize = out.RowSize();
  fetchedRows_.resize(rowSize * static_cast<std::size_t>(readAhead_));
  fetchedCount_ = 0;
  handedOut_ = 0;
  ISC_STATUS status[ISC_STATUS_LENGTH];
  while (fetchedCount_ < static_cast<std::size_t>(readAhead_)) {
    const ISC_STATUS fetched =
        st.Api().dsql_fetch(status, &st.handle, st.Session().dialect, out.get());
    if (fetched != 0) {
      KeepEnd(fetched, status);
      return;
    }
    std::memcpy(fetchedRows_.data() + fetchedCount_ * rowSize, out.Row(), rowSize);
    ++fetchedCount_;
  }
}

bool FbCursor::IntegerOf(const XSQLVAR& var, std::int64_t& value) {
  switch (SqlKind(var)) {
    case SQL_SHORT:
      value = Read<std::int16_t>(var);
      return true;
    case SQL_LONG:
      value = Read<std::int32_t>(var);
      return true;
    case SQL_INT64:
      value = Read<std::int64_t>(var);
      return true;
    case SQL_BOOLEAN:
      value = Read<unsigned char>(var) != 0;
      return true;
    default:
      return false;
  }
}

SQLResult FbCursor::getString(std::uint16_t column, std::string& value, bool& isNull) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
  if (isNull) return kSqlSuccess;
  std::int64_t integer = 0;
  switch (SqlKind(*var)) {
    case SQL_TEXT:
    case SQL_VARYING:
      value = Chars(*var, statement_->Session().trimChar);
      return kSqlSuccess;
    case SQL_BLOB:
      if ((r = ReadBlob(column, *var)) != kSqlSuccess) return r;
      value.assign(blob_.begin(), blob_.end());
      return kSqlSuccess;
    default:
      if (IsScaledInteger(*var) && IntegerOf(*var, integer)) {
        value = BcdToStr(ScaledToBcd(integer, -var->sqlscale, 32), '.');
        return kSqlSuccess;
      }
      return Fail(kSqlInvalidFieldType, "Column is not text");
  }
}

SQLResult FbCursor::getShort(std::uint16_t column, std::int16_t& value, bool& isNull) {
  std::int64_t wide = 0;
  const SQLResult r = getInt64(column, wide, isNull);
  if (r != kSqlSuccess || isNull) return r;
  if (wide < std::numeric_limits<std::int16_t>::min() ||
      wide > std::numeric_limits<std::int16_t>::max()) {
    return Fail(kSqlOutOfRange, "Value out of range for a 16-bit integer");
  }
  value = static_cast<std::int16_t>(wide);
  return kSqlSuccess;
}

SQLResult FbCursor::getLong(std::uint16_t column, std::int32_t& value, bool& isNull) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
  if (isNull) return kSqlSuccess;
  // An INTEGER column needs neither widening nor a range check.
  if (SqlKind(*var) == SQL_LONG && var->sqlscale == 0) {
    value = Read<std::int32_t>(*var);
    return kSqlSuccess;
  }
  std::int64_t wide = 0;
  r = getInt64(column, wide, isNull);
  if (r != kSqlSuccess || isNull) return r;
  if (wide < std::numeric_limits<std::int32_t>::min() ||
      wide > std::numeric_limits<std::int32_t>::max()) {
    return Fail(kSqlOutOfRange, "Value out of range for a 32-bit integer");
  }
  value = static_cast<std::int32_t>(wide);
  return kSqlSuccess;
}

SQLResult FbCursor::getInt64(std::uint16_t column, std::int64_t& value, bool& isNull) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
  if (isNull) return kSqlSuccess;
  // A scaled column is a decimal, not an integer: reading it as one would drop its decimals.
  if (IsScaledInteger(*var) && var->sqlscale != 0) {
    return Fail(kSqlInvalidFieldType, "Column is a decimal");
  }
  if (!IntegerOf(*var, value)) return Fail(kSqlInvalidFieldType, "Column is not an integer");
  return kSqlSuccess;
}

SQLResult FbCursor::getDouble(std::uint16_t column, double& value, bool& isNull) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
  if (isNull) return kSqlSuccess;
  std::int64_t integer = 0;
  switch (SqlKind(*var)) {
    case SQL_FLOAT:
      value = Read<float>(*var);
      return kSqlSuccess;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      value = Read<double>(*var);
      return kSqlSuccess;
    default:
      if (IntegerOf(*var, integer)) {
        value = var->sqlscale < 0 ? BcdToDouble(ScaledToBcd(integer, -var->sqlscale, 32))
                                  : static_cast<double>(integer);
        return kSqlSuccess;
      }
      return Fail(kSqlInvalidFieldType, "Column is not a number");
  }
}

SQLResult FbCursor::getBcd(std::uint16_t column, TBcd& value, bool& isNull) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
  if (isNull) return kSqlSuccess;
  std::int64_t integer = 0;
  if (IntegerOf(*var, integer)) {
    value = BcdOf(*var, statement_->shapes[column - 1], integer);
    return kSqlSuccess;
  }
  const int kind = SqlKind(*var);
  if (kind == SQL_DOUBLE || kind == SQL_FLOAT || kind == SQL_D_FLOAT) {
    const double d = kind == SQL_FLOAT ? Read<float>(*var) : Read<double>(*var);
    if (!std::isfinite(d)) return Fail(kSqlInvalidTranslation, "Value is not a finite number");
    value = DoubleToBcd(d);
    return kSqlSuccess;
  }
  return Fail(kSqlInvalidFieldType, "Column is not a number");
}

TBcd FbCursor::BcdOf(const XSQLVAR& var, const ColumnShape& shape, std::int64_t integer) {
  return ScaledToBcd(integer, DecimalScale(var), DecimalPrecision(var, shape));
}

SQLResult FbCursor::getDate(std::uint16_t column, std::int32_t& value, bool& isNull) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
  if (isNull) return kSqlSuccess;
  switch (SqlKind(*var)) {
    case SQL_TYPE_DATE:
      value = IscDateToDayNumber(Read<ISC_DATE>(*var));
      return kSqlSuccess;
    case SQL_TIMESTAMP:
      value = IscDateToDayNumber(Read<ISC_TIMESTAMP>(*var).timestamp_date);
      return kSqlSuccess;
    default:
      return Fail(kSqlInvalidFieldType, "Column is not a date");
  }
}

SQLResult FbCursor::getTime(std::uint16_t column, std::int32_t& value, bool& isNull) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
  if (isNull) return kSqlSuccess;
  switch (SqlKind(*var)) {
    case SQL_TYPE_TIME:
      value = IscTimeToMilliseconds(Read<ISC_TIME>(*var));
      return kSqlSuccess;
    case SQL_TIMESTAMP:
      value = IscTimeToMilliseconds(Read<ISC_TIMESTAMP>(*var).timestamp_time);
      return kSqlSuccess;
    default:
      return Fail(kSqlInvalidFieldType, "Column is not a time");
  }
}

SQLResult FbCursor::getTimeStamp(std::uint16_t column, SQLTimeStamp& value, bool& isNull) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
  if (isNull) return kSqlSuccess;
  switch (SqlKind(*var)) {
    case SQL_TIMESTAMP:
      value = IscTimestampToSql(Read<ISC_TIMESTAMP>(*var));
      return kSqlSuccess;
    case SQL_TYPE_DATE: {
      ISC_TIMESTAMP stamp{Read<ISC_DATE>(*var), 0};
      value = IscTimestampToSql(stamp);
      return kSqlSuccess;
    }
    default:
      return Fail(kSqlInvalidFieldType, "Column is not a timestamp");
  }
}

SQLResult FbCursor::getBytes(std::uint16_t column, std::vector<std::uint8_t>& value, bool& isNull) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
  if (isNull) return kSqlSuccess;
  switch (SqlKind(*var)) {
    case SQL_TEXT:
    case SQL_VARYING: {
      const std::string_view bytes = Chars(*var, false);
      value.assign(bytes.begin(), bytes.end());
      return kSqlSuccess;
    }
    case SQL_BLOB:
      if ((r = ReadBlob(column, *var)) != kSqlSuccess) return r;
      value = blob_;
      return kSqlSuccess;
    default:
      return Fail(kSqlInvalidFieldType, "Column holds no bytes");
  }
}

SQLResult FbCursor::ReadBlob(std::uint16_t column, const XSQLVAR& var) {
  if (blobColumn_ == column) return kSqlSuccess;
  FbStatement& st = *statement_;
  if (!st.Attached()) return Fail(kSqlInvalidHandle, "Not connected to a database");
  if (!st.ownTransaction && !st.Session().transaction) {
    return Fail(kSqlInvalidHandle, "The transaction of this row has ended");
  }
  const FbApi& api = st.Api();
  ISC_STATUS status[ISC_STATUS_LENGTH];
  isc_blob_handle blob = 0;
  ISC_QUAD id = Read<ISC_QUAD>(var);
  if (api.open_blob2(status, &st.Session().db, st.Transaction(), &blob, &id, 0, nullptr)) {
    return FailFromServer(st.Session(), status);
  }
  blob_.clear();
  char segment[32768];
  for (;;) {
    unsigned short got = 0;
    const ISC_STATUS s = api.get_segment(status, &blob, &got, sizeof segment, segment);
    if (s != 0 && s != isc_segment) {
      if (s == isc_segstr_eof) break;
      const std::string error = st.Session().FailureText(status);
      ISC_STATUS ignored[ISC_STATUS_LENGTH];
      api.close_blob(ignored, &blob);
      return Fail(st.Session().FailureCode(), error);
    }
    blob_.insert(blob_.end(), segment, segment + got);
  }
  api.close_blob(status, &blob);
  blobColumn_ = column;
  return kSqlSuccess;
}

SQLResult FbCursor::getBlobSize(std::uint16_t column, std::uint32_t& size, bool& isNull) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
  if (isNull) return kSqlSuccess;
  if (SqlKind(*var) != SQL_BLOB) return Fail(kSqlInvalidFieldType, "Column is not a blob");
  if ((r = ReadBlob(column, *var)) != kSqlSuccess) return r;
  size = static_cast<std::uint32_t>(blob_.size());
  return kSqlSuccess;
}

SQLResult FbCursor::getBlob(std::uint16_t column, std::vector<std::uint8_t>& value, bool& isNull) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
  if (isNull) return kSqlSuccess;
  if (SqlKind(*var) != SQL_BLOB) return Fail(kSqlInvalidFieldType, "Column is not a blob");
  if ((r = ReadBlob(column, *var)) != kSqlSuccess) return r;
  value = blob_;
  return kSqlSuccess;
}

SQLResult FbCursor::NotOnOwnRow() {
  if (!Current() && !singleRow_) return Fail(kSqlInvalidHandle, "Cursor is no longer open");
  return Fail(kSqlEof, "No current row");
}

SQLResult FbCursor::TooSmall() {
  return Fail(kSqlInvalidLength, "Buffer too small for the column's value");
}

SQLResult FbCursor::Bind(SQLColumnBuffer* columns, std::uint16_t count) {
  boundTo_ = nullptr;
  bound_.clear();
  if (count != columnCount_) return Fail(kSqlOutOfRange, "Column count out of range");
  for (std::uint16_t i = 0; i < count; ++i) {
    SQLColumnBuffer& buffer = columns[i];
    const RowColumn& column = row_[i];
    if (buffer.data == nullptr || column.read == RowRead::Skip) continue;
    if (column.read == RowRead::Unreadable) {
      return Fail(kSqlInvalidFieldType, "Column type cannot be read");
    }
    if (buffer.size < column.room) return TooSmall();
    bound_.push_back(
        {.column = column, .out = buffer.data, .size = buffer.size, .buffer = &buffer});
  }
  boundTo_ = columns;
  return kSqlSuccess;
}

std::uint32_t FbCursor::StoreDecimal(void* out, std::int64_t integer, const RowColumn& column) {
  const std::uint64_t magnitude =
      integer < 0 ? 0 - static_cast<std::uint64_t>(integer) : static_cast<std::uint64_t>(integer);
  if (magnitude < column.narrowBelow) [[likely]] {
    PackNarrowBcd(magnitude, integer < 0 ? column.negativeHeader : column.header, column.shift,
                  out);
  } else {
    PackScaledBcd(integer, column.scale, column.precision, out);
  }
  return sizeof(TBcd);
}

bool FbCursor::PutChars(const BoundColumn& bound, bool trim) {
  const std::string_view chars = Chars(*bound.column.var, trim);
  if (chars.size() > bound.size) return false;
  bound.buffer->length = Store(bound.out, chars);
  return true;
}

void FbCursor::PutTimestamp(const BoundColumn& bound) {
  bound.buffer->length =
      Store(bound.out, IscTimestampToSql(Read<ISC_TIMESTAMP>(bound.column.data)));
}

SQLResult FbCursor::ReadBound() {
  for (const BoundColumn& bound : bound_) {
    const RowColumn& column = bound.column;
    SQLColumnBuffer& buffer = *bound.buffer;
    if (*column.nullFlag < 0) {
      buffer.isNull = true;
      buffer.length = 0;
      continue;
    }
    buffer.isNull = false;
    void* const out = bound.out;
    const char* const data = column.data;
    if (column.read >= RowRead::Skip) __builtin_unreachable();  // Bind keeps no others
    switch (column.read) {
      case RowRead::Text:
        if (!PutChars(bound, column.fixedText && statement_->Session().trimChar)) {
          return TooSmall();
        }
        break;
      case RowRead::Bytes:
        if (!PutChars(bound, false)) return TooSmall();
        break;
      case RowRead::Int16:
        buffer.length = Store(out, Read<std::int16_t>(data));
        break;
      case RowRead::Boolean:
        buffer.length = Store(out, static_cast<std::int16_t>(Read<unsigned char>(data) != 0));
        break;
      case RowRead::Int32:
        buffer.length = Store(out, Read<std::int32_t>(data));
        break;
      case RowRead::Int64:
        buffer.length = Store(out, Read<std::int64_t>(data));
        break;
      case RowRead::Float:
        buffer.length = Store(out, double{Read<float>(data)});
        break;
      case RowRead::Double:
        buffer.length = Store(out, Read<double>(data));
        break;
      case RowRead::DecimalOfInt16:
        buffer.length = StoreDecimal(out, Read<std::int16_t>(data), column);
        break;
      case RowRead::DecimalOfInt32:
        buffer.length = StoreDecimal(out, Read<std::int32_t>(data), column);
        break;
      case RowRead::DecimalOfInt64:
        buffer.length = StoreDecimal(out, Read<std::int64_t>(data), column);
        break;
      case RowRead::Date:
        buffer.length = Store(out, IscDateToDayNumber(Read<ISC_DATE>(data)));
        break;
      case RowRead::Time:
        buffer.length = Store(out, IscTimeToMilliseconds(Read<ISC_TIME>(data)));
        break;
      case RowRead::Timestamp:
        PutTimestamp(bound);
        break;
      case RowRead::Skip:
      case RowRead::Unreadable:
        __builtin_unreachable();  // never bound
    }
  }
  return kSqlSuccess;
}

SQLResult FbCursor::getRow(SQLColumnBuffer* columns, std::uint16_t count) {
  if (!OnOwnRow()) return NotOnOwnRow();
  SQLResult r = Bind(columns, count);
  if (r == kSqlSuccess) r = ReadBound();
  // The caller may change these buffers before its next call.
  boundTo_ = nullptr;
  return r;
}

SQLResult FbCursor::readRow(SQLColumnBuffer* columns, std::uint16_t count) {
  if (!OnOwnRow()) return NotOnOwnRow();
  if (columns != boundTo_ || count != columnCount_) {
    if (const SQLResult r = Bind(columns, count); r != kSqlSuccess) return r;
  }
  return ReadBound();
}
