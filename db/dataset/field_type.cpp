/*
 * Maps each field type to the name that messages show, to the fixed byte size of its native value,
 * and to its type family. Each family is an explicit list, so ftBoolean, ftMemo, the byte types,
 * ftBlob and ftUnknown belong to no family.
 */
#include "db/dataset/field_type.h"

const char* FieldTypeName(TFieldType type) {
  switch (type) {
    case TFieldType::ftUnknown:
      return "Unknown";
    case TFieldType::ftString:
      return "String";
    case TFieldType::ftSmallint:
      return "SmallInt";
    case TFieldType::ftInteger:
      return "Integer";
    case TFieldType::ftWord:
      return "Word";
    case TFieldType::ftBoolean:
      return "Boolean";
    case TFieldType::ftFloat:
      return "Float";
    case TFieldType::ftCurrency:
      return "Currency";
    case TFieldType::ftBCD:
      return "BCD";
    case TFieldType::ftDate:
      return "Date";
    case TFieldType::ftTime:
      return "Time";
    case TFieldType::ftDateTime:
      return "DateTime";
    case TFieldType::ftBytes:
      return "Bytes";
    case TFieldType::ftVarBytes:
      return "VarBytes";
    case TFieldType::ftAutoInc:
      return "AutoInc";
    case TFieldType::ftBlob:
      return "Blob";
    case TFieldType::ftMemo:
      return "Memo";
    case TFieldType::ftFixedChar:
      return "FixedChar";
    case TFieldType::ftWideString:
      return "WideString";
    case TFieldType::ftLargeint:
      return "LargeInt";
    case TFieldType::ftTimeStamp:
      return "TimeStamp";
    case TFieldType::ftFMTBcd:
      return "FMTBcd";
  }
  // Every enumerator has a case above, so only a value outside the enumeration gets here.
  return "Unknown";
}

std::uint32_t NativeFixedSize(TFieldType type) {
  switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftWord:
    case TFieldType::ftBoolean:
      // Boolean is stored as an int16, so it shares the 2-byte width.
      return 2;
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
      // Date is an int32 day number and time an int32 count of milliseconds, so both take 4 bytes
      // like the integers.
      return 4;
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
      // Float and currency are doubles, and so are datetime and timestamp.
      return 8;
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
      // Both decimal types store the 18-byte TBcd.
      return 18;
    default:
      // Text, memo, the byte types, blob and ftUnknown have no fixed width, and 0 marks them as
      // variable-length.
      return 0;
  }
}

bool IsTextType(TFieldType type) {
  // ftMemo is also stored as characters but is not counted as a text type here.
  return type == TFieldType::ftString || type == TFieldType::ftFixedChar ||
         type == TFieldType::ftWideString;
}

bool IsWholeNumberType(TFieldType type) {
  // ftAutoInc counts as a whole number; ftBoolean does not, even though it is an integer in the
  // record.
  return type == TFieldType::ftSmallint || type == TFieldType::ftInteger ||
         type == TFieldType::ftWord || type == TFieldType::ftLargeint ||
         type == TFieldType::ftAutoInc;
}

bool IsDecimalType(TFieldType type) {
  // ftCurrency counts as decimal even though its native form is a double.
  return type == TFieldType::ftFloat || type == TFieldType::ftCurrency ||
         type == TFieldType::ftBCD || type == TFieldType::ftFMTBcd;
}

bool IsDateTimeType(TFieldType type) {
  return type == TFieldType::ftDate || type == TFieldType::ftTime ||
         type == TFieldType::ftDateTime || type == TFieldType::ftTimeStamp;
}
