// What the fields of a select read as it moves, opens and closes, over the test driver.
#include "db/sql/sql_dataset.h"

#include <gtest/gtest.h>

#include <string>

#include "db/dataset/fields.h"
#include "tests/db/sql/fake_driver_fixture.h"

namespace {

class SqlDataSet : public FakeDriverTest {};

std::string Shown(const TField& field) {
  return field.IsNull() ? "-" : field.AsString();
}

TEST_F(SqlDataSet, FieldsReadTheCurrentRowOfTheirOwnDataSet) {
  // Every number column reads the row number, a text column "row N", a decimal column null.
  addColumn_("A", static_cast<int>(SqlType::Int32), 0, 4, 10, 0);
  addColumn_("B", static_cast<int>(SqlType::Bcd), 0, 8, 15, 4);
  addColumn_("C", static_cast<int>(SqlType::Text), 0, 10, 10, 0);
  setRows_(2);

  TSQLQuery query;
  query.SetSQLConnection(&connection_);
  query.SetSQL("select A, B, C from T");
  TField& a = query.AddField<TIntegerField>("A");
  TField& b = query.AddField<TFMTBCDField>("B");
  TField& c = query.AddField<TStringField>("C");
  TField& calculated = query.AddField<TIntegerField>("K");
  calculated.SetFieldKind(TFieldKind::fkCalculated);
  // A second dataset over the same rows, left on its first row.
  TSQLQuery other;
  other.SetSQLConnection(&connection_);
  other.SetSQL("select A from T");

  enum class Do { kNothing, kOpen, kNext, kFirst, kClose, kNoRows };
  struct Step {
    const char* what;
    Do action;
    const char* expected;  // A B C K, "-" for null; then the other dataset's A
  };
  const Step steps[] = {
      {"closed", Do::kNothing, "- - - - 1"},
      {"the first row", Do::kOpen, "1 - row 1 - 1"},
      {"the second row", Do::kNext, "2 - row 2 - 1"},
      {"past the end the last row stays", Do::kNext, "2 - row 2 - 1"},
      {"back to the first runs the select again", Do::kFirst, "1 - row 1 - 1"},
      {"", Do::kNext, "2 - row 2 - 1"},
      {"closed again", Do::kClose, "- - - - 1"},
      {"reopened", Do::kOpen, "1 - row 1 - 1"},
      {"a rerun that finds no row", Do::kNoRows, "- - - - 1"},
  };
  other.Open();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    switch (step.action) {
      case Do::kNothing:
        break;
      case Do::kOpen:
        query.Open();
        break;
      case Do::kNext:
        query.Next();
        break;
      case Do::kFirst:
        query.First();
        break;
      case Do::kClose:
        query.Close();
        break;
      case Do::kNoRows:
        setRows_(0);
        query.Next();
        query.First();
        EXPECT_TRUE(query.IsEmpty());
        break;
    }
    EXPECT_EQ(Shown(a) + " " + Shown(b) + " " + Shown(c) + " " + Shown(calculated) + " " +
                  Shown(other.FieldByName("A")),
              step.expected);
  }
}

TEST_F(SqlDataSet, DefaultFieldsReadNullBeyondTheFetchedRows) {
  addColumn_("A", static_cast<int>(SqlType::Int32), 0, 4, 10, 0);
  setRows_(0);
  TSQLQuery query;
  query.SetSQLConnection(&connection_);
  query.SetSQL("select A from T");
  query.Open();
  TFieldData data{reinterpret_cast<const std::uint8_t*>("x"), 1};
  EXPECT_FALSE(query.Fields(0).GetData(data));
  EXPECT_EQ(data.Data, nullptr);
  EXPECT_EQ(data.Size, 0u);
}

}  // namespace
