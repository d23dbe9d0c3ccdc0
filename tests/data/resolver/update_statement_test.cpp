// The statements of a save, byte for byte: the lines, the names and the parameters in the order
// of their "?" marks, for every kind of row, every update mode and the column rules.
#include "data/resolver/update_statement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/bcd.h"
#include "base/exceptions.h"
#include "tests/data/resolver/resolver_test_util.h"
#include "tests/support/thrown_message.h"

namespace {

using engine::DSBlank;
using engine::DSType;
using engine::DSValueView;

// A value as the tests spell it: null, unchanged, or native bytes.
struct Value {
  // Bytes are read only when blank is kValue; for null and unchanged they stay empty.
  DSBlank blank = DSBlank::kNull;
  std::vector<std::uint8_t> bytes;
};
const Value kNull{};
const Value kSame{DSBlank::kUnchanged, {}};
// Four bytes copied from the int32 in native byte order.
Value Int(std::int32_t n) {
  Value v{DSBlank::kValue, std::vector<std::uint8_t>(4)};
  std::memcpy(v.bytes.data(), &n, 4);
  return v;
}
// The TBcd parsed from the text, copied byte for byte.
Value Dec(const char* text) {
  const TBcd bcd = StrToBcd(text, '.');
  Value v{DSBlank::kValue, std::vector<std::uint8_t>(sizeof bcd)};
  std::memcpy(v.bytes.data(), &bcd, sizeof bcd);
  return v;
}
// The string's bytes plus a terminating zero byte.
Value Text(const std::string& s) {
  Value v{DSBlank::kValue, {s.begin(), s.end()}};
  v.bytes.push_back(0);
  return v;
}

// Old and New return column c of the row's values before and after the change; both vectors need
// one entry per column of the builder.
class Row final : public RowValues {
 public:
  Row(std::vector<Value> old, std::vector<Value> changed)
      : old_(std::move(old)), new_(std::move(changed)) {}
  DSValueView Old(std::uint16_t c) const override { return View(old_[c]); }
  DSValueView New(std::uint16_t c) const override { return View(new_[c]); }

 private:
  // data and size are set only for a real value, so null and unchanged views carry just their
  // blank kind.
  static DSValueView View(const Value& v) {
    DSValueView view;
    view.blank = v.blank;
    if (v.blank == DSBlank::kValue) {
      view.data = v.bytes.data();
      view.size = static_cast<std::uint32_t>(v.bytes.size());
    }
    return view;
  }
  std::vector<Value> old_, new_;
};

// Only name, type and size are set; flags, read-only and the rest keep their defaults.
ResolveColumn Column(const char* name, TFieldType type, std::uint32_t size) {
  ResolveColumn c;
  c.name = name;
  c.fieldType = type;
  c.dataSize = size;
  return c;
}

// The five columns of AJUSTE_CIERRE as the provider sends them.
std::vector<ResolveColumn> Ajuste() {
  return {Column("AJCI_ID", TFieldType::ftInteger, 4), Column("AJCI_FECINI", TFieldType::ftDate, 4),
          Column("AJCI_FECFIN", TFieldType::ftDate, 4),
          Column("AJCI_PORC", TFieldType::ftFMTBcd, 18),
          Column("AJCI_FACTOR", TFieldType::ftFMTBcd, 18)};
}

const Value kStart = Int(739524), kEnd = Int(739554);  // day numbers as dates

// The parameters as "type:value" for integers and decimals, "type:null" for nulls.
std::vector<std::string> Params(const SQLText& sql) {
  std::vector<std::string> out;
  for (const SQLParamValue& p : sql.params) {
    std::string text = std::to_string(static_cast<int>(p.type)) + ":";
    if (p.isNull) {
      text += "null";
    } else if (p.type == SqlType::FmtBcd || p.type == SqlType::Bcd) {
      TBcd bcd;
      std::memcpy(&bcd, p.bytes.data(), sizeof bcd);
      text += BcdToStr(bcd, '.');
    } else if (p.bytes.size() == 4) {
      std::int32_t n = 0;
      std::memcpy(&n, p.bytes.data(), 4);
      text += std::to_string(n);
    } else {
      text += std::string(p.bytes.begin(), p.bytes.end());
    }
    out.push_back(text);
  }
  return out;
}

// Under upWhereAll the update sets only the changed factor and then matches on all five old
// values, giving 1 + 5 = 6 parameters. The delete's null end date becomes is null with no
// parameter, which leaves 4.
TEST(StatementBuilder, TheThreeStatementsOfAjusteCierre) {
  const StatementBuilder b(Ajuste(), "\"", "\"AJUSTE_CIERRE\"", TUpdateMode::upWhereAll);
  const Row inserted({kNull, kNull, kNull, kNull, kNull},
                     {Int(7), kStart, kEnd, Dec("19"), Dec("0.8")});
  const Row factorChanged({Int(7), kStart, kEnd, Dec("19"), Dec("0.8")},
                          {kSame, kSame, kSame, kSame, Dec("0.85")});
  const Row deleted({Int(7), kStart, kNull, Dec("19"), Dec("0.8")},
                    {kSame, kSame, kSame, kSame, kSame});
  struct Case {
    const char* name;
    std::function<void(SQLText&)> build;
    const char* text;
    std::vector<std::string> params;
  };
  const Case cases[] = {
      {"insert",
       [&](SQLText& s) { b.Insert(inserted, s); },
       resolvertest::kAjusteInsert,
       {"6:7", "2:739524", "2:739554", "25:19", "25:0.8"}},
      {"update of the factor",
       [&](SQLText& s) { b.Update(factorChanged, s); },
       resolvertest::kAjusteFactorUpdate,
       {"25:0.85", "6:7", "2:739524", "2:739554", "25:19", "25:0.8"}},
      {"delete with a null end date",
       [&](SQLText& s) { b.Delete(deleted, s); },
       resolvertest::kAjusteDeleteWithoutEnd,
       {"6:7", "2:739524", "25:19", "25:0.8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SQLText sql;
    c.build(sql);
    EXPECT_EQ(sql.text, c.text);
    EXPECT_EQ(Params(sql), c.params);
  }
}

TEST(StatementBuilder, OneStatementServesRowsOfOneShapeOnly) {
  // One SQLText through a save: rows alike share a text, a row of another shape gets its own.
  const StatementBuilder b(Ajuste(), "", "T", TUpdateMode::upWhereAll);
  // Every step changes only the factor; what differs is each row's old values.
  const std::vector<Value> changes = {kSame, kSame, kSame, kSame, Dec("0.9")};
  struct Step {
    std::vector<Value> old;
    const char* where;  // the last lines of the text
    std::size_t params;
  };
  // The third row's null end date switches that line to is null and drops a parameter, 6 to 5. The
  // fourth row gets the = ? line back, so the text follows each row, not the first one built.
  const Step steps[] = {
      {{Int(1), kStart, kEnd, Dec("19"), Dec("0.8")}, " AJCI_FECFIN = ? and\r\n", 6},
      {{Int(2), kStart, kEnd, Dec("5"), Dec("0.8")}, " AJCI_FECFIN = ? and\r\n", 6},
      {{Int(3), kStart, kNull, Dec("5"), Dec("0.8")}, " AJCI_FECFIN is null and\r\n", 5},
      {{Int(4), kStart, kEnd, Dec("5"), Dec("0.8")}, " AJCI_FECFIN = ? and\r\n", 6},
  };
  SQLText sql;
  for (const Step& step : steps) {
    b.Update(Row(step.old, changes), sql);
    EXPECT_NE(sql.text.find(step.where), std::string::npos) << sql.text;
    EXPECT_EQ(sql.params.size(), step.params);
    // The new factor, then this row's own id.
    EXPECT_EQ(Params(sql)[1], "6:" + std::to_string(&step - steps + 1));
  }
  // An insert after the updates is an insert again.
  b.Insert(Row({kNull, kNull, kNull, kNull, kNull}, {Int(9), kNull, kNull, kNull, kNull}), sql);
  EXPECT_EQ(sql.text,
            "insert into T\r\n  (AJCI_ID, AJCI_FECINI, AJCI_FECFIN, AJCI_PORC, "
            "AJCI_FACTOR)\r\nvalues\r\n  (?, ?, ?, ?, ?)\r\n");
}

// Without a quote character, names stand bare. A null new value still counts as a change and is
// set through a null parameter, while null old values become is null lines with no parameter: 2
// set values plus the id give 3.
TEST(StatementBuilder, NamesStandBareWithoutAQuoteCharacter) {
  const StatementBuilder b(Ajuste(), "", "AJUSTE_CIERRE", TUpdateMode::upWhereAll);
  SQLText sql;
  b.Update(Row({Int(7), kNull, kNull, kNull, kNull}, {kSame, kSame, kSame, Dec("5"), kNull}), sql);
  EXPECT_EQ(sql.text,
            "update AJUSTE_CIERRE  set\r\n"
            " AJCI_PORC = ?,\r\n"
            " AJCI_FACTOR = ?\r\n"
            "where\r\n"
            " AJCI_ID = ? and\r\n"
            " AJCI_FECINI is null and\r\n"
            " AJCI_FECFIN is null and\r\n"
            " AJCI_PORC is null and\r\n"
            " AJCI_FACTOR is null\r\n");
  EXPECT_EQ(Params(sql), (std::vector<std::string>{"25:5", "25:null", "6:7"}));
}

TEST(StatementBuilder, ColumnRulesForTheListsAndTheWhereClause) {
  // One column besides ID: how each kind of column fares in an insert and in a delete.
  struct Case {
    const char* name;
    std::function<void(ResolveColumn&)> shape;
    bool inInsert;
    bool inWhere;
  };
  // Read-only, hidden and auto-increment columns stay out of the insert but still help find the
  // row. Columns outside pfInWhere, memos, blobs and data of 8192 bytes or more are written but
  // kept out of the where. Server-calculated and unknown-type columns are kept out of both.
  const Case cases[] = {
      {"plain", [](ResolveColumn&) {}, true, true},
      {"not pfInUpdate", [](ResolveColumn& c) { c.flags = pfInWhere; }, false, true},
      {"not pfInWhere", [](ResolveColumn& c) { c.flags = pfInUpdate; }, true, false},
      {"read-only", [](ResolveColumn& c) { c.readOnly = true; }, false, true},
      {"hidden", [](ResolveColumn& c) { c.flags |= pfHidden; }, false, true},
      {"server-calculated", [](ResolveColumn& c) { c.serverCalc = true; }, false, false},
      {"auto-increment", [](ResolveColumn& c) { c.fieldType = TFieldType::ftAutoInc; }, false,
       true},
      {"unknown type", [](ResolveColumn& c) { c.fieldType = TFieldType::ftUnknown; }, false, false},
      {"memo", [](ResolveColumn& c) { c.fieldType = TFieldType::ftMemo; }, true, false},
      {"blob", [](ResolveColumn& c) { c.fieldType = TFieldType::ftBlob; }, true, false},
      {"8191 bytes", [](ResolveColumn& c) { c.dataSize = 8191; }, true, true},
      {"8192 bytes", [](ResolveColumn& c) { c.dataSize = 8192; }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResolveColumn x = Column("X", TFieldType::ftString, 11);
    c.shape(x);
    const StatementBuilder b({Column("ID", TFieldType::ftInteger, 4), x}, "", "T",
                             TUpdateMode::upWhereAll);
    SQLText insert, removal;
    b.Insert(Row({kNull, kNull}, {Int(1), Text("x")}), insert);
    // The insert gives ID 1 and X "x" in both layouts; only the column list changes.
    EXPECT_EQ(insert.text, c.inInsert ? "insert into T\r\n  (ID, X)\r\nvalues\r\n  (?, ?)\r\n"
                                      : "insert into T\r\n  (ID)\r\nvalues\r\n  (?)\r\n");
    b.Delete(Row({Int(1), Text("x")}, {kSame, kSame}), removal);
    EXPECT_EQ(removal.text, c.inWhere ? "delete from T \r\nwhere\r\n ID = ? and\r\n X = ?\r\n"
                                      : "delete from T \r\nwhere\r\n ID = ?\r\n");
    // One parameter per column in the where clause.
    EXPECT_EQ(removal.params.size(), c.inWhere ? 2u : 1u);
  }
}

TEST(StatementBuilder, UpdateModesChooseTheWhereColumns) {
  // ID is the key; A changed, B did not.
  struct Case {
    const char* name;
    TUpdateMode mode;
    const char* where;
  };
  const Case cases[] = {
      {"all", TUpdateMode::upWhereAll, " ID = ? and\r\n A = ? and\r\n B = ?\r\n"},
      {"changed", TUpdateMode::upWhereChanged, " ID = ? and\r\n A = ?\r\n"},
      {"key only", TUpdateMode::upWhereKeyOnly, " ID = ?\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatementBuilder b(
        {Column("ID", TFieldType::ftInteger, 4), Column("A", TFieldType::ftInteger, 4),
         Column("B", TFieldType::ftInteger, 4)},
        "", "T", c.mode);
    // Marked as "id" yet matching ID, so key names match without regard to case.
    b.MarkKeys({"id"});
    SQLText sql;
    b.Update(Row({Int(1), Int(2), Int(3)}, {kSame, Int(20), kSame}), sql);
    // The set list holds only A in every mode; the modes differ only in the where clause.
    EXPECT_EQ(sql.text, std::string("update T  set\r\n A = ?\r\nwhere\r\n") + c.where);
  }
}

// A already carries pfInKey, so MarkKeys leaves ID unmarked and the key-only delete finds the row
// by A alone.
TEST(StatementBuilder, KeysAreMarkedOnlyWhenNoColumnIsAKeyYet) {
  std::vector<ResolveColumn> columns = {Column("ID", TFieldType::ftInteger, 4),
                                        Column("A", TFieldType::ftInteger, 4)};
  columns[1].flags |= pfInKey;
  StatementBuilder b(columns, "", "T", TUpdateMode::upWhereKeyOnly);
  b.MarkKeys({"ID"});
  SQLText sql;
  b.Delete(Row({Int(1), Int(2)}, {kSame, kSame}), sql);
  EXPECT_EQ(sql.text, "delete from T \r\nwhere\r\n A = ?\r\n");
}

TEST(StatementBuilder, RowsThatGiveNothingToWriteOrNothingToFindBy) {
  std::vector<ResolveColumn> columns = {Column("ID", TFieldType::ftInteger, 4),
                                        Column("A", TFieldType::ftInteger, 4)};
  columns[1].readOnly = true;
  const StatementBuilder b(columns, "\"", "\"T\"", TUpdateMode::upWhereKeyOnly);
  // Starts with text in it, to show that an update with nothing to write empties the text.
  SQLText sql{"left over", {}, {}};
  // Only a read-only column changed: nothing to send.
  b.Update(Row({Int(1), Int(2)}, {kSame, Int(3)}), sql);
  EXPECT_EQ(sql.text, "");
  EXPECT_TRUE(sql.params.empty());
  // No key under upWhereKeyOnly.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] {
              b.Update(Row({Int(1), Int(2)}, {Int(5), kSame}), sql);
            }),
            "Unable to find record.  No key specified");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] {
              b.Delete(Row({Int(1), Int(2)}, {kSame, kSame}), sql);
            }),
            "Unable to find record.  No key specified");
}

// Without a key the select is refused. Once ID is marked, it reads ID and A but not the memo M,
// finds the row by ID alone with the old id as parameter, and lists the selected column indexes.
TEST(StatementBuilder, TheSelectOfTheServersValuesIsRestrictedByTheKey) {
  StatementBuilder b({Column("ID", TFieldType::ftInteger, 4), Column("A", TFieldType::ftInteger, 4),
                      Column("M", TFieldType::ftMemo, 0)},
                     "\"", "\"T\"", TUpdateMode::upWhereAll);
  const Row row({Int(1), kNull, kNull}, {kSame, Int(2), kSame});
  SQLText sql;
  std::vector<std::uint16_t> selected;
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { b.SelectCurrent(row, sql, selected); }),
            "Unable to find record.  No key specified");
  b.MarkKeys({"ID"});
  b.SelectCurrent(row, sql, selected);
  EXPECT_EQ(sql.text, "select \"ID\", \"A\" from \"T\"\r\nwhere\r\n \"ID\" = ?\r\n");
  EXPECT_EQ(Params(sql), (std::vector<std::string>{"6:1"}));
  EXPECT_EQ(selected, (std::vector<std::uint16_t>{0, 1}));
}

// AJCI_ID, with no PROVFLAGS, gets pfInUpdate and pfInWhere, and ORIGIN gives the name after its
// dot. A 20-byte text gets 21 bytes, and PROVFLAGS set the flags as given. SERVER_CALC and
// read-only items carry over, kColHidden becomes pfHidden, and a float with a Money subtype
// becomes ftCurrency.
TEST(ResolveColumnsOf, ReadsTheColumnItems) {
  using engine::DSColumn;
  const std::vector<DSColumn> columns = {
      {"AJCI_ID", DSType::kInteger, 4, engine::kColRequired, {}},
      {"ALIAS", DSType::kText, 20, 0, {{"ORIGIN", std::string("AJUSTE.NOMBRE")}}},
      {"KEYED", DSType::kInteger, 4, 0, {{"PROVFLAGS", std::int64_t{pfInKey | pfInWhere}}}},
      {"CALC", DSType::kInteger, 4, engine::kColReadOnly, {{"SERVER_CALC", true}}},
      {"SECRET", DSType::kInteger, 4, engine::kColHidden | engine::kColReadOnly, {}},
      {"MONEY", DSType::kFloat, 8, 0, {{"SUBTYPE", std::string("Money")}}},
  };
  const std::vector<ResolveColumn> r = ResolveColumnsOf(columns);
  ASSERT_EQ(r.size(), columns.size());
  EXPECT_EQ(r[0].name, "AJCI_ID");
  EXPECT_EQ(r[0].flags, pfInUpdate | pfInWhere);
  EXPECT_EQ(r[0].fieldType, TFieldType::ftInteger);
  EXPECT_EQ(r[1].name, "NOMBRE");
  EXPECT_EQ(r[1].dataSize, 21u);
  EXPECT_EQ(r[2].flags, pfInKey | pfInWhere);
  EXPECT_TRUE(r[3].serverCalc);
  EXPECT_TRUE(r[3].readOnly);
  EXPECT_TRUE(r[4].flags & pfHidden);
  EXPECT_EQ(r[5].fieldType, TFieldType::ftCurrency);
}

}  // namespace
