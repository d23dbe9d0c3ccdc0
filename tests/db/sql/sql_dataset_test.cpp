// What the fields of a select read as it moves, opens and closes, over the test driver.
#include "db/sql/sql_dataset.h"

#include <gtest/gtest.h>

#include <functional>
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
  other.Open();

  const struct {
    const char* what;
    std::function<void()> action;
    const char* expected;  // A B C K, "-" for null; then the other dataset's A
  } steps[] = {
      {"closed", [] {}, "- - - - 1"},
      {"the first row", [&] { query.Open(); }, "1 - row 1 - 1"},
      {"the second row", [&] { query.Next(); }, "2 - row 2 - 1"},
      {"past the end the last row stays", [&] { query.Next(); }, "2 - row 2 - 1"},
      {"back to the first runs the select again", [&] { query.First(); }, "1 - row 1 - 1"},
      {"closed again", [&] { query.Close(); }, "- - - - 1"},
      {"reopened", [&] { query.Open(); }, "1 - row 1 - 1"},
      {"a rerun that finds no row",
       [&] {
         setRows_(0);
         query.Next();
         query.First();
       },
       "- - - - 1"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.action();
    EXPECT_EQ(Shown(a) + " " + Shown(b) + " " + Shown(c) + " " + Shown(calculated) + " " +
                  Shown(other.FieldByName("A")),
              step.expected);
  }
}

}  // namespace
