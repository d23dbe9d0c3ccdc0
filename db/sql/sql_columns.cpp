/*
 * Turns a cursor's column descriptions into dataset field definitions. DescribeColumns asks the
 * driver about each column (numbered from 1) and fills one SQLColumnDesc per column.
 * ColumnFieldDef then maps each description to a TFieldDef, choosing BCD or formatted BCD from the
 * precision and scale. UniqueFieldName gives a free name when a field name is already taken. The
 * functions share no state.
 */
#include "db/sql/sql_columns.h"

#include <cstdlib>
#include <cstring>

#include "base/date_time.h"
#include "base/exceptions.h"

namespace {

// The field type before any adjustment; ColumnFieldDef replaces it for decimals. Unknown, and any
// type not listed, falls out of the switch to ftUnknown.
TFieldType FieldTypeOf(SqlType type, SqlSubType subType) {
  switch (type) {
    case SqlType::Text:
      return subType == SqlSubType::FixedChar ? TFieldType::ftFixedChar : TFieldType::ftString;
    case SqlType::Date:
      return TFieldType::ftDate;
    case SqlType::Time:
      return TFieldType::ftTime;
    case SqlType::Timestamp:
      return TFieldType::ftDateTime;
    case SqlType::Boolean:
      return TFieldType::ftBoolean;
    case SqlType::Int16:
      return TFieldType::ftSmallint;
    case SqlType::Int32:
      return TFieldType::ftInteger;
    case SqlType::UInt16:
      return TFieldType::ftWord;
    case SqlType::Int64:
      return TFieldType::ftLargeint;
    case SqlType::Float:
      return TFieldType::ftFloat;
    case SqlType::Bcd:
      return TFieldType::ftBCD;
    case SqlType::FmtBcd:
      return TFieldType::ftFMTBcd;
    case SqlType::Blob:
      return subType == SqlSubType::Memo ? TFieldType::ftMemo : TFieldType::ftBlob;
    case SqlType::Bytes:
      return TFieldType::ftBytes;
    case SqlType::VarBytes:
      return TFieldType::ftVarBytes;
    case SqlType::Unknown:
      break;
  }
  return TFieldType::ftUnknown;
}

}  // namespace

TFieldDef ColumnFieldDef(const SQLColumnDesc& column) {
  TFieldDef def;
  def.Name = column.name;
  def.DataType = FieldTypeOf(column.type, column.subType);
  def.Required = !column.nullable;
  def.ReadOnly = column.readOnly;
  switch (column.type) {
    case SqlType::Bcd:
    case SqlType::FmtBcd: {
      std::int32_t precision = column.precision;
      // The sign of the scale is dropped, so a driver reporting -2 or 2 gives two decimals.
      std::int32_t scale = std::abs(column.scale);
      // The precision must cover the decimals: precision 2 with scale 4 becomes 4,4.
      if (precision < scale) precision = scale;
      if (precision == 38 && (scale == 0 || scale == 38)) {
        precision = 32;
        scale = 8;
      }
      // For example, NUMERIC(10,2) stays ftBCD with Size 2 and Precision 10, while NUMERIC(18,2)
      // or the 32,8 above becomes ftFMTBcd. The cap applies only here because the other branch
      // already has at most 14 digits.
      if (precision > 14 || scale > 4) {
        def.DataType = TFieldType::ftFMTBcd;
        if (precision > 32) precision = 32;
      } else {
        def.DataType = TFieldType::ftBCD;
      }
      // For decimals, Size carries the scale, not a byte length.
      def.Size = scale;
      def.Precision = precision;
      break;
    }
    case SqlType::Text:
    case SqlType::Bytes:
    case SqlType::VarBytes:
      // The unsigned driver length is narrowed to the signed Size.
      def.Size = static_cast<std::int32_t>(column.length);
      break;
    default:
      break;
  }
  return def;
}

// Tries suffixes from 1 upward until IndexOf misses: with "ID" and "ID_1" taken, the result is
// "ID_2".
std::string UniqueFieldName(const TFieldDefs& defs, const std::string& name) {
  if (defs.IndexOf(name) < 0) return name;
  for (int n = 1;; ++n) {
    std::string candidate = Format("%s_%d", name, n);
    if (defs.IndexOf(candidate) < 0) return candidate;
  }
}

// The driver numbers columns from 1 and the vector from 0. A count of zero gives an empty vector.
// A failing call raises through CheckDriver, and the partly filled vector is dropped.
std::vector<SQLColumnDesc> DescribeColumns(ISQLCursor& cursor, LastDriverError& last) {
  std::uint16_t count = 0;
  CheckDriver(cursor.getColumnCount(count), &cursor, last);
  std::vector<SQLColumnDesc> columns(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    SQLColumnDesc& c = columns[i];
    const std::uint16_t n = i + 1;
    CheckDriver(cursor.getColumnName(n, c.name), &cursor, last);
    CheckDriver(cursor.getColumnType(n, c.type, c.subType), &cursor, last);
    CheckDriver(cursor.getColumnLength(n, c.length), &cursor, last);
    CheckDriver(cursor.getColumnPrecision(n, c.precision), &cursor, last);
    CheckDriver(cursor.getColumnScale(n, c.scale), &cursor, last);
    CheckDriver(cursor.isNullable(n, c.nullable), &cursor, last);
    CheckDriver(cursor.isReadOnly(n, c.readOnly), &cursor, last);
  }
  return columns;
}
