/*
 * Tests for the dataset field classes, run against a TMemoryDataSet so each value can be checked
 * as text, as a typed value and as the raw bytes stored in a row. Most tests build a OneField, set
 * a value through a TField setter, sometimes Post it, and read it back. Text conversions follow
 * the FormatSettings given to the dataset. Failures are checked by exception type and by exact
 * message. Table-driven tests use SCOPED_TRACE so that a failing case names its type and input.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "base/exceptions.h"
#include "db/dataset/fields.h"
#include "tests/db/dataset/memory_dataset.h"
#include "tests/support/thrown_message.h"

namespace {

// A one-field dataset holding one null row, open and editing.
struct OneField {
  // The null row is pushed before Open so that the dataset has one current row, and Edit copies
  // that row into the edit buffer so the field setters have somewhere to write.
  explicit OneField(TFieldDef def, FormatSettings fs = FormatSettings::Default()) : data({def}) {
    data.rows.push_back({std::nullopt});
    data.Settings = fs;
    data.Open();
    data.Edit();
  }
  // Field 0 is the only field the definition list creates.
  TField& field() { return data.Fields(0); }
  TMemoryDataSet data;
};

TEST(Field, TextWrittenAndShownUnderRegionalSettings) {
  struct Case {
    TFieldDef def;
    FormatSettings fs;
    const char* input;
    const char* shown;
  };
  const FormatSettings dot = FormatSettings{};
  const FormatSettings comma = FormatSettings{.DecimalSeparator = ','};
  // Precision 15 with scale 4 leaves 11 integer digits, so 99999999999.9999 is the largest value.
  // Extra decimals are rounded: 0.12345 becomes 0.1235. Trailing zeros are dropped from the shown
  // text: 0.8000 becomes 0.8. The string of size 5 cuts abcdefg to abcde, and surrounding blanks
  // are trimmed from numbers.
  const Case cases[] = {
      {FieldDef("F", TFieldType::ftFMTBcd, 4, 15), dot, "0.8", "0.8"},
      {FieldDef("F", TFieldType::ftFMTBcd, 4, 15), comma, "0,8", "0,8"},
      {FieldDef("F", TFieldType::ftFMTBcd, 4, 15), dot, "16", "16"},
      {FieldDef("F", TFieldType::ftFMTBcd, 4, 15), dot, "0.8000", "0.8"},
      {FieldDef("F", TFieldType::ftFMTBcd, 4, 15), comma, "19,0000", "19"},
      {FieldDef("F", TFieldType::ftFMTBcd, 4, 15), dot, "-0.05", "-0.05"},
      {FieldDef("F", TFieldType::ftFMTBcd, 4, 15), dot, "0.12345", "0.1235"},
      {FieldDef("F", TFieldType::ftFMTBcd, 4, 15), dot, "99999999999.9999", "99999999999.9999"},
      {FieldDef("F", TFieldType::ftFMTBcd, 4, 15), dot, "", ""},
      {FieldDef("F", TFieldType::ftBCD, 2, 10), comma, " 12,5 ", "12,5"},
      {FieldDef("F", TFieldType::ftInteger), dot, " -7 ", "-7"},
      {FieldDef("F", TFieldType::ftInteger), dot, "2147483647", "2147483647"},
      {FieldDef("F", TFieldType::ftSmallint), dot, "-32768", "-32768"},
      {FieldDef("F", TFieldType::ftWord), dot, "65535", "65535"},
      {FieldDef("F", TFieldType::ftLargeint), dot, "-9223372036854775808", "-9223372036854775808"},
      {FieldDef("F", TFieldType::ftInteger), dot, "", ""},
      {FieldDef("F", TFieldType::ftFloat), dot, "0.8", "0.8"},
      {FieldDef("F", TFieldType::ftFloat), comma, "1,5", "1,5"},
      {FieldDef("F", TFieldType::ftCurrency), comma, "16", "16"},
      {FieldDef("F", TFieldType::ftBoolean), dot, "true", "True"},
      {FieldDef("F", TFieldType::ftBoolean), dot, "FALSE", "False"},
      {FieldDef("F", TFieldType::ftDate), dot, "30/03/2023", "30/03/2023"},
      {FieldDef("F", TFieldType::ftDate), FormatSettings{.ShortDateFormat = "d/MM/yy"}, "5/03/23",
       "5/03/23"},
      {FieldDef("F", TFieldType::ftDate), FormatSettings{.ShortDateFormat = "M/d/yyyy"},
       "3/30/2023", "3/30/2023"},
      {FieldDef("F", TFieldType::ftDate),
       FormatSettings{
           .ShortDateFormat = "yyyy-MM-dd", .DateSeparator = '-', .DecimalSeparator = ','},
       "2023-03-30", "2023-03-30"},
      {FieldDef("F", TFieldType::ftDate),
       FormatSettings{
           .ShortDateFormat = "dd.MM.yyyy", .DateSeparator = '.', .DecimalSeparator = ','},
       "01.01.0001", "01.01.0001"},
      {FieldDef("F", TFieldType::ftDate), dot, "", ""},
      {FieldDef("F", TFieldType::ftTime), dot, "14:05:09", "14:05:09"},
      {FieldDef("F", TFieldType::ftDateTime), dot, "30/03/2023 14:05:09", "30/03/2023 14:05:09"},
      {FieldDef("F", TFieldType::ftDateTime), dot, "30/03/2023", "30/03/2023"},
      {FieldDef("F", TFieldType::ftString, 5), dot, "abcdefg", "abcde"},
      {FieldDef("F", TFieldType::ftString, 5), dot, "", ""},
      {FieldDef("F", TFieldType::ftMemo), dot, "long text", "long text"},
  };
  // Each value is read back three times: as AsString and as DisplayText while still in the edit
  // buffer, then as AsString after Post has stored the bytes in the row.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(FieldTypeName(c.def.DataType)) + " " + c.input);
    OneField one(c.def, c.fs);
    one.field().SetAsString(c.input);
    EXPECT_EQ(one.field().AsString(), c.shown);
    EXPECT_EQ(one.field().DisplayText(), c.shown);
    one.data.Post();
    EXPECT_EQ(one.field().AsString(), c.shown) << "after post";
  }
}

// Text made only of blanks sets these non-text fields to null, while an empty string written to a
// string field is still a value.
TEST(Field, EmptyTextIsNullExceptForText) {
  const std::pair<TFieldType, const char*> cases[] = {
      {TFieldType::ftInteger, "1"},       {TFieldType::ftFMTBcd, "1.5"},
      {TFieldType::ftDate, "01/02/2003"}, {TFieldType::ftFloat, "2.5"},
      {TFieldType::ftBoolean, "True"},
  };
  for (const auto& [type, text] : cases) {
    OneField one(FieldDef("F", type, 0, 15));
    one.field().SetAsString(text);
    EXPECT_FALSE(one.field().IsNull()) << FieldTypeName(type);
    // Each field is first given a value, so this checks that blank text clears it rather than
    // leaving it as it was.
    one.field().SetAsString("  ");
    EXPECT_TRUE(one.field().IsNull()) << FieldTypeName(type);
  }
  OneField text(FieldDef("F", TFieldType::ftString, 10));
  text.field().SetAsString("");
  EXPECT_FALSE(text.field().IsNull());
}

// Text that cannot be parsed raises EConvertError; text that parses but is out of the field's
// range raises EDatabaseError with that range. After either failure the field must still hold the
// value it had before.
TEST(Field, InvalidTextFailsWithItsMessage) {
  enum Kind { Convert, Database };
  struct Case {
    TFieldDef def;
    FormatSettings fs;
    const char* input;
    Kind kind;
    const char* message;
  };
  const FormatSettings dot = FormatSettings{};
  const FormatSettings comma = FormatSettings{.DecimalSeparator = ','};
  // Separators are strict: 0.8 fails under a comma separator and 1,5 fails under a dot.
  // 123456789012 has 12 integer digits, one more than precision 15 minus scale 4 allows.
  const Case cases[] = {
      {FieldDef("F", TFieldType::ftFMTBcd, 4, 15), dot, "abc", Convert,
       "abc is not a valid BCD value"},
      {FieldDef("F", TFieldType::ftFMTBcd, 4, 15), comma, "0.8", Convert,
       "0.8 is not a valid BCD value"},
      {FieldDef("F", TFieldType::ftFMTBcd, 4, 15), dot, "1e3", Convert,
       "1e3 is not a valid BCD value"},
      {FieldDef("F", TFieldType::ftFMTBcd, 4, 15), dot, "123456789012", Database,
       "123456789012 is not a valid value for field 'F'. The allowed range is "
       "-99999999999.9999 to 99999999999.9999"},
      {FieldDef("F", TFieldType::ftDate), dot, "31/02/2023", Convert,
       "'31/02/2023' is not a valid date"},
      {FieldDef("F", TFieldType::ftDate), dot, "hoy", Convert, "'hoy' is not a valid date"},
      {FieldDef("F", TFieldType::ftTime), dot, "25:00", Convert, "'25:00' is not a valid time"},
      {FieldDef("F", TFieldType::ftInteger), dot, "12a", Convert,
       "'12a' is not a valid integer value"},
      {FieldDef("F", TFieldType::ftInteger), dot, "0.5", Convert,
       "'0.5' is not a valid integer value"},
      {FieldDef("F", TFieldType::ftInteger), dot, "2147483648", Database,
       "2147483648 is not a valid value for field 'F'. The allowed range is -2147483648 to "
       "2147483647"},
      {FieldDef("F", TFieldType::ftSmallint), dot, "40000", Database,
       "40000 is not a valid value for field 'F'. The allowed range is -32768 to 32767"},
      {FieldDef("F", TFieldType::ftWord), dot, "-1", Database,
       "-1 is not a valid value for field 'F'. The allowed range is 0 to 65535"},
      {FieldDef("F", TFieldType::ftFloat), dot, "1,5", Convert,
       "'1,5' is not a valid floating point value"},
      {FieldDef("F", TFieldType::ftFloat), comma, "1.5", Convert,
       "'1.5' is not a valid floating point value"},
      {FieldDef("F", TFieldType::ftBoolean), dot, "maybe", Convert,
       "'maybe' is not a valid boolean value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    OneField one(c.def, c.fs);
    // The field starts null, so the value that must survive the failed write is the empty text.
    const std::string before = one.field().AsString();
    try {
      one.field().SetAsString(c.input);
      // This line runs only if SetAsString returned normally.
      ADD_FAILURE() << "no failure";
    } catch (const EConvertError& e) {
      EXPECT_EQ(c.kind, Convert);
      EXPECT_EQ(e.Message(), c.message);
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(c.kind, Database);
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(one.field().AsString(), before) << "value kept";
  }
}

// After Post the row holds each field's native bytes. The test builds the expected bytes in the
// same way: strings carry a terminating zero, booleans are 16-bit, dates are day numbers with
// 01/01/0001 as day 1, times are milliseconds (00:00:02 is 2000), and a date-time is milliseconds
// counted from day 0, so day 1 plus one second is 86400000 + 1000.
TEST(Field, NativeBytesAreTheEngineEncoding) {
  struct Case {
    TFieldDef def;
    const char* input;
    std::vector<std::uint8_t> expected;
  };
  auto bytesOf = [](const auto& value) {
    std::vector<std::uint8_t> out(sizeof(value));
    std::memcpy(out.data(), &value, sizeof(value));
    return out;
  };
  // The expected BCD bytes come from the same normalisation to precision 15 and scale 4 that the
  // field applies when it stores a value.
  const TBcd factor = NormalizeBcd(StrToBcd("0.8", '.'), 15, 4);
  const Case cases[] = {
      {FieldDef("F", TFieldType::ftString, 10), "abc", {'a', 'b', 'c', 0}},
      {FieldDef("F", TFieldType::ftSmallint), "-2", bytesOf(std::int16_t{-2})},
      {FieldDef("F", TFieldType::ftInteger), "70000", bytesOf(std::int32_t{70000})},
      {FieldDef("F", TFieldType::ftLargeint), "-5", bytesOf(std::int64_t{-5})},
      {FieldDef("F", TFieldType::ftBoolean), "True", bytesOf(std::int16_t{1})},
      {FieldDef("F", TFieldType::ftFloat), "0.5", bytesOf(0.5)},
      {FieldDef("F", TFieldType::ftFMTBcd, 4, 15), "0.8", bytesOf(factor)},
      {FieldDef("F", TFieldType::ftDate), "01/01/0001", bytesOf(std::int32_t{1})},
      {FieldDef("F", TFieldType::ftDate), "30/12/1899", bytesOf(std::int32_t{693594})},
      {FieldDef("F", TFieldType::ftTime), "00:00:02", bytesOf(std::int32_t{2000})},
      {FieldDef("F", TFieldType::ftDateTime), "01/01/0001 00:00:01", bytesOf(86400000.0 + 1000.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    OneField one(c.def);
    one.field().SetAsString(c.input);
    one.data.Post();
    ASSERT_TRUE(one.data.rows[0][0].has_value());
    EXPECT_EQ(*one.data.rows[0][0], c.expected);
  }
}

// Currency keeps four implied decimals, so raw 8000 is 0.8 and 12345678901.2345 is raw
// 123456789012345. The last check shows that an integer written to a scale-4 field is stored with
// scale 4.
TEST(Field, DecimalsKeepEveryDigitThroughFixedPoint) {
  OneField one(FieldDef("F", TFieldType::ftFMTBcd, 4, 15));
  TField& f = one.field();
  f.SetAsCurrency(Currency::FromRaw(8000));
  EXPECT_EQ(f.AsString(), "0.8");
  f.SetAsString("12345678901.2345");
  EXPECT_EQ(f.AsCurrency().Raw(), 123456789012345);
  EXPECT_EQ(f.AsString(), "12345678901.2345");
  f.SetAsCurrency(Currency::FromRaw(-123456789012345));
  EXPECT_EQ(f.AsString(), "-12345678901.2345");
  f.SetAsInteger(16);
  EXPECT_EQ(f.AsString(), "16");
  EXPECT_EQ(BcdScale(f.AsBCD()), 4);
}

TEST(Field, DateFieldDropsTheTimeOfDay) {
  OneField one(FieldDef("F", TFieldType::ftDate));
  // The time part, 14:05:09, is discarded and only the date is kept.
  one.field().SetAsDateTime(EncodeDate(2023, 3, 30) + EncodeTime(14, 5, 9, 0));
  EXPECT_EQ(one.field().AsDateTime(), EncodeDate(2023, 3, 30));
  // A value this far below zero lies outside what a date field accepts, so the setter throws
  // instead of storing it.
  EXPECT_THROW(one.field().SetAsDateTime(-700000.0), EConvertError);
}

// Each value must survive Post and the native encoding unchanged. The cases cover both ends of the
// calendar, a value with milliseconds, and the last moment of one day next to the first moment of
// the next.
TEST(Field, DateAndTimeFieldsHoldTheWholeCalendar) {
  struct Case {
    TFieldType type;
    TDateTime value;
  };
  const TDateTime lastDay = EncodeDate(9999, 12, 31);
  const TDateTime lastMoment = EncodeTime(23, 59, 59, 999);
  const Case cases[] = {
      {TFieldType::ftDateTime, EncodeDate(1, 1, 1)},
      {TFieldType::ftDateTime, EncodeDate(1899, 12, 30)},
      {TFieldType::ftDateTime, EncodeDate(2026, 12, 9) + EncodeTime(18, 30, 0, 5)},
      {TFieldType::ftDateTime, EncodeDate(8214, 9, 20) + lastMoment},
      {TFieldType::ftDateTime, EncodeDate(8214, 9, 21)},
      {TFieldType::ftDateTime, lastDay + lastMoment},
      {TFieldType::ftDate, EncodeDate(1, 1, 1)},
      {TFieldType::ftDate, lastDay},
      {TFieldType::ftTime, 0},
      {TFieldType::ftTime, lastMoment},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << FieldTypeName(c.type) << " " << c.value);
    OneField one(FieldDef("F", c.type));
    one.field().SetAsDateTime(c.value);
    one.data.Post();
    EXPECT_EQ(one.field().AsDateTime(), c.value);
  }
}

// The stored bytes are written directly into the row, without going through a field, so both reads
// have to decode them. Each read must throw rather than produce a date.
TEST(Field, ADamagedTimestampFailsInsteadOfShowingAnotherDate) {
  // Day numbers 0 and 3,652,060 lie just outside the calendar.
  for (const double msecs : {0.0, 3652060.0 * 86400000}) {
    SCOPED_TRACE(msecs);
    TMemoryDataSet data({FieldDef("F", TFieldType::ftDateTime)});
    std::vector<std::uint8_t> bytes(sizeof msecs);
    std::memcpy(bytes.data(), &msecs, sizeof msecs);
    data.rows.push_back({bytes});
    data.Open();
    EXPECT_THROW(data.Fields(0).AsDateTime(), EConvertError);
    EXPECT_THROW(data.Fields(0).AsString(), EConvertError);
  }
}

// A null BCD field reads as empty text and as zero through both numeric getters.
TEST(Field, NullReadsAsZeroAndEmpty) {
  OneField one(FieldDef("F", TFieldType::ftFMTBcd, 4, 15));
  EXPECT_TRUE(one.field().IsNull());
  EXPECT_EQ(one.field().AsString(), "");
  EXPECT_EQ(one.field().AsCurrency().Raw(), 0);
  EXPECT_EQ(one.field().AsInteger(), 0);
}

// -2147483649 is one below the smallest 32-bit integer, so each type that can hold it refuses to
// narrow it.
TEST(Field, AsIntegerRefusesAValueBeyond32Bits) {
  for (const TFieldType type :
       {TFieldType::ftLargeint, TFieldType::ftFloat, TFieldType::ftFMTBcd}) {
    OneField one(FieldDef("F", type));
    one.field().SetAsLargeInt(-2147483649);
    EXPECT_EQ(MessageOf<EConvertError>([&] { one.field().AsInteger(); }),
              "'-2147483649' is not a valid integer value")
        << FieldTypeName(type);
  }
}

// Each case asks a type for a conversion it does not support. The failure is an EDatabaseError
// naming the field and the requested type, not an EConvertError.
TEST(Field, ConversionsATypeDoesNotOfferFail) {
  struct Case {
    TFieldType type;
    std::function<void(TField&)> use;
    const char* message;
  };
  const Case cases[] = {
      {TFieldType::ftDate, [](TField& f) { f.AsInteger(); },
       "Cannot access field 'F' as type Integer"},
      {TFieldType::ftString, [](TField& f) { f.AsDateTime(); },
       "Cannot access field 'F' as type DateTime"},
      {TFieldType::ftInteger, [](TField& f) { f.SetAsBoolean(true); },
       "Cannot access field 'F' as type Boolean"},
      {TFieldType::ftBlob, [](TField& f) { f.AsCurrency(); },
       "Cannot access field 'F' as type Currency"},
  };
  for (const Case& c : cases) {
    // Size 10 is given to every case so that the string and blob fields have a length; the other
    // types are not expected to need it.
    OneField one(FieldDef("F", c.type, 10));
    try {
      c.use(one.field());
      ADD_FAILURE() << c.message;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

// Setting an empty label restores the fallback to the field name.
TEST(Field, DisplayLabelFallsBackToFieldName) {
  TIntegerField field;
  field.SetFieldName("AJCI_ID");
  EXPECT_EQ(field.DisplayLabel(), "AJCI_ID");
  field.SetDisplayLabel("Porc");
  EXPECT_EQ(field.DisplayLabel(), "Porc");
  EXPECT_EQ(field.DisplayName(), "Porc");
  field.SetDisplayLabel("");
  EXPECT_EQ(field.DisplayLabel(), "AJCI_ID");
}

// A field that belongs to no dataset reads as null and empty, but any write throws.
TEST(Field, WithoutDatasetIsNullAndRefusesWrites) {
  TFMTBCDField field;
  field.SetFieldName("AJCI_PORC");
  EXPECT_TRUE(field.IsNull());
  EXPECT_EQ(field.AsString(), "");
  try {
    field.SetAsString("1");
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'AJCI_PORC' has no dataset");
  }
}

// CreateField picks the field class from the definition's DataType and copies its name and size.
// ftTimeStamp gets a TDateTimeField, and ftUnknown is refused.
TEST(Field, CreatedFromDefinitionsByType) {
  struct Case {
    TFieldDef def;
    std::function<bool(TField*)> isClass;
  };
  const Case cases[] = {
      {FieldDef("A", TFieldType::ftInteger),
       [](TField* f) { return !!dynamic_cast<TIntegerField*>(f); }},
      {FieldDef("B", TFieldType::ftSmallint),
       [](TField* f) { return !!dynamic_cast<TSmallintField*>(f); }},
      {FieldDef("C", TFieldType::ftDate), [](TField* f) { return !!dynamic_cast<TDateField*>(f); }},
      {FieldDef("D", TFieldType::ftFMTBcd, 8, 32),
       [](TField* f) { return !!dynamic_cast<TFMTBCDField*>(f); }},
      {FieldDef("E", TFieldType::ftString, 30),
       [](TField* f) { return !!dynamic_cast<TStringField*>(f); }},
      {FieldDef("F", TFieldType::ftMemo), [](TField* f) { return !!dynamic_cast<TMemoField*>(f); }},
      {FieldDef("G", TFieldType::ftTimeStamp),
       [](TField* f) { return !!dynamic_cast<TDateTimeField*>(f); }},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TField> field = CreateField(c.def);
    EXPECT_TRUE(c.isClass(field.get())) << c.def.Name;
    EXPECT_EQ(field->DataType(), c.def.DataType);
    EXPECT_EQ(field->FieldName(), c.def.Name);
    EXPECT_EQ(field->Size(), c.def.Size);
  }
  // Precision is checked on its own because only the BCD definition sets it.
  EXPECT_EQ(CreateField(FieldDef("D", TFieldType::ftFMTBcd, 8, 32))->Precision(), 32);
  try {
    CreateField(FieldDef("X", TFieldType::ftUnknown));
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'X' is of an unknown type");
  }
}

// These names are the ones that appear in conversion messages and in the SCOPED_TRACE labels.
TEST(Field, TypeNamesOfMessages) {
  EXPECT_STREQ(FieldTypeName(TFieldType::ftString), "String");
  EXPECT_STREQ(FieldTypeName(TFieldType::ftInteger), "Integer");
  EXPECT_STREQ(FieldTypeName(TFieldType::ftDate), "Date");
  EXPECT_STREQ(FieldTypeName(TFieldType::ftFMTBcd), "FMTBcd");
  EXPECT_STREQ(FieldTypeName(TFieldType::ftBCD), "BCD");
  EXPECT_STREQ(FieldTypeName(TFieldType::ftFloat), "Float");
}

}  // namespace
