/*
 * Copies every row of an open dataset into PostedRows: the column names first, then each record
 * from the first, with each field typed by ValueOf. Integers, booleans and floats keep their own
 * kinds. BCD decimals, dates, times and date-times become text in fixed forms, so the record
 * writes them exactly, and any other type falls back to the field's string.
 */
#include "posting/posted_rows.h"

#include "base/bcd.h"
#include "base/format_settings.h"
#include "base/iso_date.h"
#include "db/dataset/dataset.h"
#include "db/dataset/field.h"

namespace {

std::string IsoTime(TDateTime value) {
  // Formats under default settings rather than the caller's, so the written time does not vary
  // with the region.
  return FormatDateTime("HH:mm:ss", value, FormatSettings::Default());
}

PostedValue Text(std::string text) {
  return {.kind = PostedValue::Kind::kText, .text = std::move(text)};
}

PostedValue ValueOf(const TField& field) {
  if (field.IsNull()) return {};
  switch (field.DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
      return {.kind = PostedValue::Kind::kInteger, .integer = field.AsLargeInt()};
    case TFieldType::ftBoolean:
      return {.kind = PostedValue::Kind::kBoolean, .integer = field.AsBoolean() ? 1 : 0};
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
      return {.kind = PostedValue::Kind::kFloat, .number = field.AsFloat()};
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
      // A BCD value goes straight to fixed text with '.', never through a double.
      return Text(BcdToFixedStr(field.AsBCD(), field.Size(), '.'));
    case TFieldType::ftDate:
      return Text(IsoDate(field.AsDateTime()));
    case TFieldType::ftTime:
      return Text(IsoTime(field.AsDateTime()));
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
      return Text(IsoDate(field.AsDateTime()) + "T" + IsoTime(field.AsDateTime()));
    default:
      return Text(field.AsString());
  }
}

}  // namespace

PostedRows ReadPostedRows(TDataSet& dataSet) {
  PostedRows posted;
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    posted.columns.push_back(dataSet.Fields(i).FieldName());
  }
  for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
    std::vector<PostedValue>& row = posted.rows.emplace_back();
    for (int i = 0; i < dataSet.FieldCount(); ++i) row.push_back(ValueOf(dataSet.Fields(i)));
  }
  return posted;
}
