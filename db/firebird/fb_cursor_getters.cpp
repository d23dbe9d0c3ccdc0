// The cursor's typed getters: one column of the current row at a time, converted as asked.
#include <cmath>
#include <utility>

#include "db/firebird/fb_column_read.h"
#include "db/firebird/fb_cursor.h"

using namespace fb_column;

// Widens any kind stored as an integer to int64, with booleans as 0 or 1. Scale is ignored here,
// so NUMERIC(9,2) holding 12.34 yields 1234 and each caller applies sqlscale itself. Other kinds
// return false, so callers can try their own conversions.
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

// When Value gives no entry, r is returned as it stands.
SQLResult FbCursor::getString(std::uint16_t column, std::string& value, bool& isNull) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
  std::int64_t integer = 0;
  switch (SqlKind(*var)) {
    case SQL_TEXT:
    case SQL_VARYING:
      // Passes the session's trimChar, so whether fixed-length padding is kept follows that
      // setting.
      value = Chars(*var, statement_->Session().trimChar);
      return kSqlSuccess;
    case SQL_BLOB:
      // ReadBlob fills blob_, and its bytes are copied into the string whatever the blob's
      // subtype.
      if ((r = ReadBlob(column, *var)) != kSqlSuccess) return r;
      value.assign(blob_.begin(), blob_.end());
      return kSqlSuccess;
    default:
      // Only NUMERIC/DECIMAL columns are formatted as text here, with -sqlscale decimals and '.'
      // as the separator. For example, 1234 at sqlscale -2 is packed with 2 decimals. A plain
      // INTEGER is not scaled and fails as not text.
      if (IsScaledInteger(*var) && IntegerOf(*var, integer)) {
        value = BcdToStr(ScaledToBcd(integer, -var->sqlscale, 32), '.');
        return kSqlSuccess;
      }
      return Fail(kSqlInvalidFieldType, "Column is not text");
  }
}

// Reads through getInt64, so decimals and non-integers are refused there and a null returns before
// any check. std::in_range decides the fit: 40000 into int16 fails with kSqlOutOfRange and leaves
// value untouched.
template <typename T>
SQLResult FbCursor::Narrowed(std::uint16_t column, T& value, bool& isNull, const char* outOfRange) {
  std::int64_t wide = 0;
  const SQLResult r = getInt64(column, wide, isNull);
  // On null, success is returned and value is left as it was.
  if (r != kSqlSuccess || isNull) return r;
  if (!std::in_range<T>(wide)) return Fail(kSqlOutOfRange, outOfRange);
  value = static_cast<T>(wide);
  return kSqlSuccess;
}

SQLResult FbCursor::getShort(std::uint16_t column, std::int16_t& value, bool& isNull) {
  return Narrowed(column, value, isNull, "Value out of range for a 16-bit integer");
}

SQLResult FbCursor::getLong(std::uint16_t column, std::int32_t& value, bool& isNull) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
  // An INTEGER column needs neither widening nor a range check.
  if (SqlKind(*var) == SQL_LONG && var->sqlscale == 0) {
    value = Read<std::int32_t>(*var);
    return kSqlSuccess;
  }
  // Every other case looks the column up again through getInt64.
  return Narrowed(column, value, isNull, "Value out of range for a 32-bit integer");
}

SQLResult FbCursor::getInt64(std::uint16_t column, std::int64_t& value, bool& isNull) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
  // A scaled column is a decimal, not an integer: reading it as one would drop its decimals.
  if (IsScaledInteger(*var) && var->sqlscale != 0) {
    return Fail(kSqlInvalidFieldType, "Column is a decimal");
  }
  // A NUMERIC or DECIMAL of scale 0 passes the check above and comes back as the integer it
  // stores.
  if (!IntegerOf(*var, value)) return Fail(kSqlInvalidFieldType, "Column is not an integer");
  return kSqlSuccess;
}

SQLResult FbCursor::getDouble(std::uint16_t column, double& value, bool& isNull) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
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
        // A negative scale goes through BCD so the decimals are kept: 1234 at sqlscale -2 gives
        // 12.34. A zero or positive scale converts the stored integer as it is.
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
  std::int64_t integer = 0;
  if (IntegerOf(*var, integer)) {
    // shapes is indexed by column - 1, so columns count from 1. Plain integers become BCD too,
    // with scale and precision from DecimalScale and DecimalPrecision.
    value = BcdOf(*var, statement_->shapes[column - 1], integer);
    return kSqlSuccess;
  }
  const int kind = SqlKind(*var);
  if (kind == SQL_DOUBLE || kind == SQL_FLOAT || kind == SQL_D_FLOAT) {
    const double d = kind == SQL_FLOAT ? Read<float>(*var) : Read<double>(*var);
    // NaN and infinities have no BCD form and are refused as a failed translation.
    if (!std::isfinite(d)) return Fail(kSqlInvalidTranslation, "Value is not a finite number");
    value = DoubleToBcd(d);
    return kSqlSuccess;
  }
  return Fail(kSqlInvalidFieldType, "Column is not a number");
}

TBcd FbCursor::BcdOf(const XSQLVAR& var, const ColumnShape& shape, std::int64_t integer) {
  return ScaledToBcd(integer, DecimalScale(var), DecimalPrecision(var, shape));
}

// Shared by getDate and getTime. A TIMESTAMP gives either its day number or its milliseconds since
// midnight. A DATE cannot answer for a time, nor a TIME for a date.
SQLResult FbCursor::DateOrTime(std::uint16_t column, std::int32_t& value, bool& isNull, bool time) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
  const int kind = SqlKind(*var);
  if (kind == SQL_TIMESTAMP) {
    const ISC_TIMESTAMP stamp = Read<ISC_TIMESTAMP>(*var);
    value = time ? IscTimeToMilliseconds(stamp.timestamp_time)
                 : IscDateToDayNumber(stamp.timestamp_date);
  } else if (time && kind == SQL_TYPE_TIME) {
    value = IscTimeToMilliseconds(Read<ISC_TIME>(*var));
  } else if (!time && kind == SQL_TYPE_DATE) {
    value = IscDateToDayNumber(Read<ISC_DATE>(*var));
  } else {
    return Fail(kSqlInvalidFieldType, time ? "Column is not a time" : "Column is not a date");
  }
  return kSqlSuccess;
}

SQLResult FbCursor::getDate(std::uint16_t column, std::int32_t& value, bool& isNull) {
  return DateOrTime(column, value, isNull, false);
}

SQLResult FbCursor::getTime(std::uint16_t column, std::int32_t& value, bool& isNull) {
  return DateOrTime(column, value, isNull, true);
}

SQLResult FbCursor::getTimeStamp(std::uint16_t column, SQLTimeStamp& value, bool& isNull) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
  switch (SqlKind(*var)) {
    case SQL_TIMESTAMP:
      value = IscTimestampToSql(Read<ISC_TIMESTAMP>(*var));
      return kSqlSuccess;
    case SQL_TYPE_DATE: {
      // A DATE becomes a timestamp at midnight, its time part 0. TIME columns are refused.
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
  switch (SqlKind(*var)) {
    case SQL_TEXT:
    case SQL_VARYING: {
      // Passes false where getString passes trimChar, so fixed-length padding always stays in the
      // bytes.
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

// A repeat read of the column whose blob is already in blob_ costs no server call. A blob can only
// be read while an attachment exists and a transaction, the statement's own or the session's
// explicit one, is still active.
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
  // blob_ is cleared before reading and blobColumn_ is only set on success. After a failure, blob_
  // may hold part of the data and the next call reads the blob again.
  blob_.clear();
  char segment[32768];
  for (;;) {
    unsigned short got = 0;
    const ISC_STATUS s = api.get_segment(status, &blob, &got, sizeof segment, segment);
    // isc_segment means the segment did not fit in the buffer and more follows, so its bytes are
    // appended and reading goes on. isc_segstr_eof ends the blob.
    if (s != 0 && s != isc_segment) {
      if (s == isc_segstr_eof) break;
      const std::string error = st.Session().FailureText(status);
      // The failure text was taken from status above, and closing writes into a separate vector.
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
  if (SqlKind(*var) != SQL_BLOB) return Fail(kSqlInvalidFieldType, "Column is not a blob");
  if ((r = ReadBlob(column, *var)) != kSqlSuccess) return r;
  // Finding the size reads the whole blob into blob_, so a getBlob on the same column that follows
  // costs no further read.
  size = static_cast<std::uint32_t>(blob_.size());
  return kSqlSuccess;
}

SQLResult FbCursor::getBlob(std::uint16_t column, std::vector<std::uint8_t>& value, bool& isNull) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Value(column, isNull, r);
  if (!var) return r;
  if (SqlKind(*var) != SQL_BLOB) return Fail(kSqlInvalidFieldType, "Column is not a blob");
  if ((r = ReadBlob(column, *var)) != kSqlSuccess) return r;
  value = blob_;
  return kSqlSuccess;
}
