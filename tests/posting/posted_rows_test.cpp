// The rows the posting returned, read for writing out: each field's value typed so that nothing
// is lost on the way (large integers, decimals in their scale, dates and times to the second).
#include "posting/posted_rows.h"

#include <gtest/gtest.h>

#include "db/dataset/fields.h"
#include "tests/db/dataset/memory_dataset.h"

namespace {

using Kind = PostedValue::Kind;

// Only the kind and the text are set; every other member keeps its default.
PostedValue Text(const char* text) {
  return {.kind = Kind::kText, .text = text};
}

TEST(PostedRows, EveryFieldTypeKeepsItsValue) {
  const TDateTime day = EncodeDate(2026, 10, 1);
  const TDateTime time = EncodeTime(8, 30, 5, 0);
  TMemoryDataSet data(
      {FieldDef("ASIENTO", TFieldType::ftInteger), FieldDef("LOTE", TFieldType::ftLargeint),
       FieldDef("VENTAS", TFieldType::ftFMTBcd, 2, 15), FieldDef("TASA", TFieldType::ftFloat),
       FieldDef("VIVA", TFieldType::ftBoolean), FieldDef("FECHA", TFieldType::ftDate),
       FieldDef("HORA", TFieldType::ftTime), FieldDef("MOMENTO", TFieldType::ftTimeStamp),
       FieldDef("PREFIJO", TFieldType::ftString, 10), FieldDef("NOTA", TFieldType::ftString, 10)});
  // One row is added before the dataset opens, and then it is edited in place.
  data.rows.push_back(TMemoryDataSet::Row(10));
  data.Open();
  data.Edit();
  data.Fields(0).SetAsInteger(7);
  // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly. It must come back as
  // kInteger with the same value.
  data.Fields(1).SetAsLargeInt(9007199254740993);
  // The value is set as "32900.5" and read back as "32900.50", as text, so the decimal keeps its
  // scale.
  data.Fields(2).SetAsString("32900.5");
  data.Fields(3).SetAsFloat(0.25);
  data.Fields(4).SetAsBoolean(true);
  data.Fields(5).SetAsDateTime(day);
  data.Fields(6).SetAsDateTime(time);
  data.Fields(7).SetAsDateTime(day + time);
  // NOTA, field 9, is never set, so its value must be the default, empty PostedValue.
  data.Fields(8).SetAsString("Cañón");
  data.Post();
  // The second row copies the edited one, so both rows of the result must equal the same expected
  // row.
  data.rows.push_back(data.rows.front());
  data.Close();
  data.Open();

  const PostedRows posted = ReadPostedRows(data);
  EXPECT_EQ(posted.columns,
            (std::vector<std::string>{"ASIENTO", "LOTE", "VENTAS", "TASA", "VIVA", "FECHA", "HORA",
                                      "MOMENTO", "PREFIJO", "NOTA"}));
  // Dates, times and timestamps come back as ISO text to the second, the boolean comes back as
  // kBoolean with integer 1, and the float comes back as kFloat.
  const std::vector<PostedValue> row = {{.kind = Kind::kInteger, .integer = 7},
                                        {.kind = Kind::kInteger, .integer = 9007199254740993},
                                        Text("32900.50"),
                                        {.kind = Kind::kFloat, .number = 0.25},
                                        {.kind = Kind::kBoolean, .integer = 1},
                                        Text("2026-10-01"),
                                        Text("08:30:05"),
                                        Text("2026-10-01T08:30:05"),
                                        Text("Cañón"),
                                        {}};
  EXPECT_EQ(posted.rows, (std::vector<std::vector<PostedValue>>{row, row}));
}

}  // namespace
