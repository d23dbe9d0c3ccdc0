// The cursor's bound-row read: every column of the current row into the caller's buffers at
// once, planned per column when the cursor opens.
#include <cassert>

#include "db/firebird/fb_column_read.h"
#include "db/firebird/fb_cursor.h"

using namespace fb_column;

// Runs once per column when the cursor opens. Pointing a column that cannot be null at the shared
// kNeverNull lets ReadBound test a flag for every column with no nullability branch. room starts
// at the type's native size.
FbCursor::RowColumn FbCursor::RowColumnOf(const XSQLVAR& var, const ColumnShape& shape) {
  RowColumn column{.read = RowRead::Unreadable,
                   .fixedText = SqlKind(var) == SQL_TEXT,
                   .precision = 0,
                   .scale = 0,
                   .shift = 0,
                   .header = 0,
                   .negativeHeader = 0,
                   .room = NativeSize(shape.type),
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
      break;
    case SqlType::Boolean:
      column.read = RowRead::Boolean;
      break;
    case SqlType::Int32:
      column.read = RowRead::Int32;
      break;
    case SqlType::Int64:
      column.read = RowRead::Int64;
      break;
    case SqlType::Float:
      // A Float shape covers both single- and double-precision storage; a single is widened to
      // double when the row is read.
      column.read = SqlKind(var) == SQL_FLOAT ? RowRead::Float : RowRead::Double;
      break;
    case SqlType::Bcd:
    case SqlType::FmtBcd: {
      const int kind = SqlKind(var);
      // The variant is picked by the width of the stored scaled integer, so the value is read at
      // its true size.
      column.read = kind == SQL_SHORT  ? RowRead::DecimalOfInt16
                    : kind == SQL_LONG ? RowRead::DecimalOfInt32
                                       : RowRead::DecimalOfInt64;
      column.precision = static_cast<std::uint8_t>(DecimalPrecision(var, shape));
      column.scale = static_cast<std::uint8_t>(DecimalScale(var));
      // Up to 16 digits fit 64 bits at 4 bits a digit. For precision 9, narrowBelow is 10^9 and
      // shift is 64 - 36 = 28. Above 16 digits narrowBelow stays 0, so every value is packed by
      // PackScaledBcd.
      if (column.precision <= 16) {
        column.narrowBelow = 1;
        for (int i = 0; i < column.precision; ++i) column.narrowBelow *= 10;
        column.shift = static_cast<std::uint8_t>(64 - 4 * column.precision);
        column.header = NarrowBcdHeader(column.precision, column.scale);
        // The header for negative values is built with the high bit of the scale byte set.
        column.negativeHeader =
            NarrowBcdHeader(column.precision, static_cast<std::uint8_t>(column.scale | 0x80));
      }
      break;
    }
    case SqlType::Date:
      column.read = RowRead::Date;
      break;
    case SqlType::Time:
      column.read = RowRead::Time;
      break;
    case SqlType::Timestamp:
      column.read = RowRead::Timestamp;
      break;
    // Any other type stays Unreadable, and Bind refuses it only when the caller supplies a buffer
    // for it.
    default:
      break;
  }
  return column;
}

SQLResult FbCursor::NotOnOwnRow() {
  // A single-row cursor is never reported as closed, matching Column.
  if (!Current() && !singleRow_) return Fail(kSqlInvalidHandle, "Cursor is no longer open");
  return Fail(kSqlEof, "No current row");
}

SQLResult FbCursor::TooSmall() {
  return Fail(kSqlInvalidLength, "Buffer too small for the column's value");
}

SQLResult FbCursor::Bind(SQLColumnBuffer* columns, std::uint16_t count) {
  // Cleared first so that after a failed bind nothing is left bound, and readRow binds again on
  // its next call.
  boundTo_ = nullptr;
  bound_.clear();
  if (count != columnCount_) return Fail(kSqlOutOfRange, "Column count out of range");
  for (std::uint16_t i = 0; i < count; ++i) {
    SQLColumnBuffer& buffer = columns[i];
    const RowColumn& column = row_[i];
    // A null data pointer means the caller does not want the column; blobs are read on their own
    // and are never bound.
    if (buffer.data == nullptr || column.read == RowRead::Skip) continue;
    if (column.read == RowRead::Unreadable) {
      return Fail(kSqlInvalidFieldType, "Column type cannot be read");
    }
    // Text and bytes have room 0, so they pass here and are checked against the buffer value by
    // value in PutChars.
    if (buffer.size < column.room) return TooSmall();
    bound_.push_back(
        {.column = column, .out = buffer.data, .size = buffer.size, .buffer = &buffer});
  }
  // Recorded only once every column has passed, so readRow reuses only a complete binding.
  boundTo_ = columns;
  return kSqlSuccess;
}

std::uint32_t FbCursor::StoreDecimal(void* out, std::int64_t integer, const RowColumn& column) {
  // The negation is done in unsigned arithmetic, so the most negative int64 gives 2^63 with no
  // overflow.
  const std::uint64_t magnitude =
      integer < 0 ? 0 - static_cast<std::uint64_t>(integer) : static_cast<std::uint64_t>(integer);
  // At precision 9, -12345 has magnitude 12345, below 10^9, so it is packed narrow with
  // negativeHeader.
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
  // A value that is too long leaves the buffer's length untouched; columns written earlier in the
  // same row keep their new values.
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
    // For a null, the value buffer is left as it was; only isNull and length are set.
    if (*column.nullFlag < 0) {
      buffer.isNull = true;
      buffer.length = 0;
      continue;
    }
    buffer.isNull = false;
    void* const out = bound.out;
    const char* const data = column.data;
    assert(column.read < RowRead::Skip && "Bind keeps no others");
    // Lets the compiler drop the range check from the switch, because Bind never keeps Skip or
    // Unreadable columns.
    if (column.read >= RowRead::Skip) __builtin_unreachable();
    switch (column.read) {
      case RowRead::Text:
        // Padding is trimmed only from CHAR columns, and only when the session's trimChar option
        // is on.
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
        // Any nonzero byte becomes 1, so the caller always gets 0 or 1 as a 16-bit integer.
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
        assert(false && "never bound");
        __builtin_unreachable();
    }
  }
  return kSqlSuccess;
}

SQLResult FbCursor::getRow(SQLColumnBuffer* columns, std::uint16_t count) {
  if (!OnOwnRow()) return NotOnOwnRow();
  SQLResult r = Bind(columns, count);
  // Each getRow binds afresh, so the buffers may differ from call to call.
  if (r == kSqlSuccess) r = ReadBound();
  // The caller may change these buffers before its next call.
  boundTo_ = nullptr;
  return r;
}

SQLResult FbCursor::readRow(SQLColumnBuffer* columns, std::uint16_t count) {
  if (!OnOwnRow()) return NotOnOwnRow();
  // The binding is reused only for the same array address and count. Its data pointers and sizes
  // were copied when it was bound, so changes to the entries of the same array are not seen.
  if (columns != boundTo_ || count != columnCount_) {
    if (const SQLResult r = Bind(columns, count); r != kSqlSuccess) return r;
  }
  return ReadBound();
}
