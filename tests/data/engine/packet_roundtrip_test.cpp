// Writer -> packet -> dataset: every type, nulls, attributes, and the writer's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "data/engine/ds_base.h"
#include "data/engine/ds_writer.h"
#include "tests/data/engine/engine_test_util.h"

namespace engine {
namespace {

using namespace enginetest;

// Builds an 18-byte decimal: precision in byte 0, scale in byte 1, one digit byte at byte 2, and
// zeros elsewhere.
std::vector<std::uint8_t> Bcd18(std::uint8_t precision, std::uint8_t scale, std::uint8_t digit) {
  std::vector<std::uint8_t> b(18, 0);
  b[0] = precision;
  b[1] = scale;
  b[2] = digit;
  return b;
}

// `digits` nines, scale 4: the widest value that many digits can spell.
std::vector<std::uint8_t> BcdNines(int digits) {
  std::vector<std::uint8_t> b(18, 0);
  b[0] = static_cast<std::uint8_t>(digits);
  b[1] = 4;
  // Digits are packed two per byte from byte 2, high nibble first. For 3 digits, byte 2 becomes
  // 0x99 and byte 3 becomes 0x90.
  for (int i = 0; i < digits; ++i) b[2 + i / 2] |= static_cast<std::uint8_t>(i % 2 ? 9 : 0x90);
  return b;
}

// A decimal column declaring `width` digits, as the provider describes NUMERIC columns.
DSColumn Decimal(std::int64_t width) {
  return {"B", DSType::kBcd, 18, 0, {{"WIDTH", width}, {"DECIMALS", std::int64_t{4}}}};
}

// A row's values read where a test keeps them, as a reader of whole rows hands them over.
class RowFiller final : public DSRowFiller {
 public:
  // Holds a reference to row, so the row must outlive the filler; the tests pass it as a temporary
  // within one call.
  explicit RowFiller(const Row& row) : row_(row) {}
  DSStatus Fill(const RowLayout& layout, std::uint8_t* slot, std::uint16_t& failed,
                const BlobSink& sink) const override {
    // The layout encodes the whole slot and reads each value back through IsNull, Data and Size.
    return layout.EncodeRow(slot, *this, failed, sink);
  }
  // A Value with nothing in it is a null. Data and Size dereference the value, so they hold only
  // for columns that are not null.
  bool IsNull(unsigned i) const { return !row_[i]; }
  const std::uint8_t* Data(unsigned i) const { return row_[i]->data(); }
  std::uint32_t Size(unsigned i) const { return static_cast<std::uint32_t>(row_[i]->size()); }

 private:
  const Row& row_;
};

// How a test writes whole rows: PutRowAttribute then PutValues, PutRow with the values, or PutRow
// with a RowFiller.
enum class WholeRows { kPutValues, kPutRow, kFiller };

// Writes the same rows that WritePacket does, but one whole row per call, so the two sets of bytes
// can be compared.
DSPacket WritePacketByRows(const std::vector<DSColumn>& columns, const std::vector<Row>& rows,
                           WholeRows how = WholeRows::kPutValues) {
  auto w = CreateDSWriter();
  EXPECT_EQ(w->DescribeColumns(columns), kDSOk);
  for (const Row& r : rows) {
    if (how == WholeRows::kFiller) {
      EXPECT_EQ(w->PutRow(kRowUnchanged, RowFiller(r)), kDSOk) << w->ErrorText(kDSBadValue);
      continue;
    }
    std::vector<DSFieldBytes> values;
    for (const Value& v : r) {
      // A null value becomes a default DSFieldBytes.
      values.push_back(v ? DSFieldBytes{v->data(), static_cast<std::uint32_t>(v->size()), false}
                         : DSFieldBytes{});
    }
    if (how == WholeRows::kPutRow) {
      EXPECT_EQ(w->PutRow(kRowUnchanged, values), kDSOk) << w->ErrorText(kDSBadValue);
      continue;
    }
    EXPECT_EQ(w->PutRowAttribute(kRowUnchanged), kDSOk);
    EXPECT_EQ(w->PutValues(values), kDSOk) << w->ErrorText(kDSBadValue);
  }
  DSPacket p;
  EXPECT_EQ(w->GetPacket(p), kDSOk);
  return p;
}

// True when the two packets are equal byte for byte.
bool SameBytes(const DSPacket& a, const DSPacket& b) {
  return std::ranges::equal(a.bytes(), b.bytes());
}

struct TypeCase {
  const char* name;
  DSColumn column;
  Value value;
};

TEST(PacketRoundTrip, EveryTypeAndNullReadsBackAsWritten) {
  const std::vector<TypeCase> cases = {
      {"text", {"T", DSType::kText, 5, 0, {}}, Txt("abcde")},
      {"empty text", {"T", DSType::kText, 5, 0, {}}, Txt("")},
      {"text without terminator", {"T", DSType::kText, 5, 0, {}}, Raw("abc")},
      {"ISO8859_1 text", {"T", DSType::kText, 4, 0, {}}, Txt("\xE1\xF1\xFC\xFF")},
      {"UTF8 text", {"T", DSType::kText, 6, 0, {}}, Txt("a\xC3\xB1o\xE2\x82")},
      {"date", {"D", DSType::kDate, 4, 0, {}}, I32(738609)},
      {"logical", {"L", DSType::kLogical, 2, 0, {}}, I16(1)},
      {"small", {"S", DSType::kSmallInt, 2, 0, {}}, I16(-32768)},
      {"small max", {"S", DSType::kSmallInt, 2, 0, {}}, I16(32767)},
      {"integer", {"I", DSType::kInteger, 4, 0, {}}, I32(-7)},
      {"integer min", {"I", DSType::kInteger, 4, 0, {}}, I32(INT32_MIN)},
      {"integer max", {"I", DSType::kInteger, 4, 0, {}}, I32(INT32_MAX)},
      {"float", {"F", DSType::kFloat, 8, 0, {}}, F64(0.8)},
      {"bcd", {"B", DSType::kBcd, 18, 0, {}}, Bcd18(15, 4, 0x80)},
      {"bcd of 32 digits", {"B", DSType::kBcd, 18, 0, {}}, BcdNines(32)},
      // Columns of at most 18 declared digits keep 20 in the row; every one of them reads back.
      {"short bcd", Decimal(15), Bcd18(15, 4, 0x80)},
      {"short bcd of 20 digits", Decimal(18), BcdNines(20)},
      {"bcd of 19 declared digits", Decimal(19), BcdNines(32)},
      {"time", {"TM", DSType::kTime, 4, 0, {}}, I32(86399999)},
      {"datetime", {"DT", DSType::kDateTime, 8, 0, {}}, F64(738609.0 * 86400000 + 1)},
      {"word", {"W", DSType::kWord, 2, 0, {}}, Native<std::uint16_t>(65535)},
      {"large", {"LI", DSType::kLargeInt, 8, 0, {}}, Native<std::int64_t>(-(1LL << 62))},
      {"large max", {"LI", DSType::kLargeInt, 8, 0, {}}, Native<std::int64_t>(INT64_MAX)},
      {"bytes", {"BY", DSType::kBytes, 4, 0, {}}, Raw(std::string("\0\1\2", 3))},
      {"full bytes", {"BY", DSType::kBytes, 3, 0, {}}, Raw("\xFF\xFE\xFD")},
      {"blob", {"BL", DSType::kBlob, 0, 0, {}}, Raw(std::string(5000, '\xAB'))},
      {"empty blob", {"BL", DSType::kBlob, 0, 0, {}}, Raw("")},
      {"memo", {"M", DSType::kMemo, 0, 0, {}}, Raw("long text")},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An integer column N follows each value under test.
    const std::vector<DSColumn> cols = {c.column, {"N", DSType::kInteger, 4, 0, {}}};
    // The middle row is all nulls, so nulls are checked both for the tested type and for a
    // fixed-size column.
    const std::vector<Row> written = {{c.value, I32(1)}, {kNull, kNull}, {c.value, I32(3)}};
    DSPacket packet = WritePacket(cols, written);
    // Whole rows make the very same packet as values put one by one.
    EXPECT_TRUE(SameBytes(WritePacketByRows(cols, written), packet));
    EXPECT_TRUE(SameBytes(WritePacketByRows(cols, written, WholeRows::kFiller), packet));
    auto ds = LoadDataset(std::move(packet));
    const std::vector<AttrRow> rows = ReadAll(*ds);
    ASSERT_EQ(rows.size(), 3u);
    // A text without its terminator reads back with one.
    const Value expected = c.value && c.column.type == DSType::kText && c.value->back() != 0
                               ? Txt(std::string(c.value->begin(), c.value->end()))
                               : c.value;
    // The first and last rows come back as written and the middle row as all nulls.
    EXPECT_EQ(rows[0].values, (Row{expected, I32(1)}));
    EXPECT_EQ(rows[1].values, (Row{kNull, kNull}));
    EXPECT_EQ(rows[2].values, (Row{expected, I32(3)}));
    // A dataset streams back into a packet that loads to the same rows.
    DSPacket again;
    ASSERT_EQ(ds->StreamPacket(again), kDSOk);
    auto copy = LoadDataset(std::move(again));
    EXPECT_EQ(ReadAll(*copy), rows);
  }
}

TEST(PacketRoundTrip, TextEndsAtItsTerminatorWhenItHasOne) {
  auto ds =
      LoadDataset(WritePacket(SmallColumns(), {{I32(1), Raw("abc"), F64(1)},
                                               {I32(2), Raw(std::string("ab\0zz", 5)), F64(2)}}));
  const std::vector<AttrRow> rows = ReadAll(*ds);
  // "abc" was stored with no terminator and reads back terminated; in "ab\0zz" the bytes after the
  // terminator are dropped.
  EXPECT_EQ(rows[0].values[1], Txt("abc"));
  EXPECT_EQ(rows[1].values[1], Txt("ab"));
}

TEST(PacketRoundTrip, ColumnsAndAttributesTravel) {
  std::vector<DSColumn> cols = SmallColumns();
  // Column items of several value kinds and the read-only and hidden flags must come back
  // unchanged.
  cols[0].items = {{"PROVFLAGS", std::int64_t{7}}, {"ORIGIN", std::string("T.ID")}};
  cols[1].attrs = kColReadOnly | kColHidden;
  cols[2].items = {{"SERVER_CALC", true},
                   {"WIDTH", std::int64_t{15}},
                   {"DECIMALS", std::int64_t{4}},
                   {"SUBTYPE", std::string("money")}};
  const std::vector<DSAttr> attrs = {{"LCID", std::int64_t{3082}}, {"READONLY", false},
                                     {"DISABLE_EDITS", true},      {"DISABLE_INSERTS", true},
                                     {"DISABLE_DELETES", true},    {"NO_RESET_CALL", true}};
  DSPacket p = WritePacket(cols, {SmallRow(1, "a", 2)}, attrs);
  EXPECT_GT(p.size(), 21u);
  auto ds = LoadDataset(std::move(p));
  EXPECT_EQ(ds->Columns(), cols);
  EXPECT_EQ(ds->Attributes(), attrs);
  // The lookup ignores case: "lcid" finds the attribute written as "LCID", and a name never
  // written gives nullptr.
  ASSERT_NE(ds->GetAttribute("lcid"), nullptr);
  EXPECT_EQ(std::get<std::int64_t>(ds->GetAttribute("lcid")->value), 3082);
  EXPECT_EQ(ds->GetAttribute("TABLE_NAME"), nullptr);
}

TEST(PacketRoundTrip, EmptyPacketIsLongerThan21BytesAndHasNoRows) {
  DSPacket p = WritePacket(SmallColumns(), {});
  EXPECT_GT(p.size(), 21u);
  auto ds = LoadDataset(std::move(p));
  EXPECT_EQ(ds->RowCount(), 0u);
  EXPECT_EQ(ds->Columns().size(), 3u);
}

TEST(PacketRoundTrip, AppendedPacketsAddRowsAndMustMatch) {
  auto ds = CreateDSBase();
  // Passing false leaves the dataset expecting more packets, which EndOfData reports. Passing true
  // marks the packet as the last one.
  ASSERT_EQ(ds->AppendPacket(WritePacket(SmallColumns(), {SmallRow(1, "a", 1)}), false), kDSOk);
  EXPECT_FALSE(ds->EndOfData());
  ASSERT_EQ(ds->AppendPacket(WritePacket(SmallColumns(), {SmallRow(2, "b", 2)}), true), kDSOk);
  EXPECT_TRUE(ds->EndOfData());
  EXPECT_EQ(ds->RowCount(), 2u);
  std::vector<DSColumn> other = SmallColumns();
  // A text column of size 11 does not match the layout already loaded, and the refused packet adds
  // no rows.
  other[1].size = 11;
  EXPECT_EQ(ds->AppendPacket(WritePacket(other, {}), true), kDSLayoutMismatch);
  EXPECT_EQ(ds->RowCount(), 2u);
  // Decimals kept short in one packet and whole in the other do not fit one dataset.
  auto decimals = CreateDSBase();
  ASSERT_EQ(decimals->AppendPacket(WritePacket({Decimal(15)}, {}), false), kDSOk);
  EXPECT_EQ(decimals->AppendPacket(WritePacket({Decimal(19)}, {}), true), kDSLayoutMismatch);
}

TEST(PacketRoundTrip, AWidenedDecimalOutlivesTheViewItWasReadInto) {
  // Twenty nines is the most that a column kept short holds.
  auto ds = LoadDataset(WritePacket({Decimal(15)}, {{BcdNines(20)}}));
  std::unique_ptr<IDSCursor> c;
  ASSERT_EQ(ds->CreateCursor(c), kDSOk);
  ASSERT_EQ(c->MoveRelative(1), kDSOk);
  DSValueView copy;
  {
    DSValueView read;
    ASSERT_EQ(c->GetField(1, read), kDSOk);
    // Overwriting read.own afterwards must not change copy, so a copied view has to carry its own
    // bytes and not point into the source's buffer.
    copy = read;
    std::memset(read.own, 0xEE, sizeof read.own);
  }
  // A further copy, made after the original is gone, still reads back the 20 nines.
  const DSValueView again = copy;
  EXPECT_EQ(FromView(again), BcdNines(20));
}

// Rows on both sides of the blank indicators' byte boundary, nulls in every pattern, and counts
// on both sides of where the packet takes room for more rows.
TEST(PacketRoundTrip, AnyNullPatternAndRowCountReadsBackAsWritten) {
  DSColumn decimal = Decimal(15);
  decimal.name = "E";
  const std::vector<DSColumn> cols = {{"A", DSType::kInteger, 4, 0, {}},
                                      {"B", DSType::kText, 3, 0, {}},
                                      {"C", DSType::kBlob, 0, 0, {}},
                                      {"D", DSType::kInteger, 4, 0, {}},
                                      decimal,
                                      {"F", DSType::kSmallInt, 2, 0, {}}};
  for (int count : {1, 16, 17, 48, 4200}) {
    SCOPED_TRACE(count);
    std::vector<Row> written;
    for (int r = 0; r < count; ++r) {
      // r % 1000 gives at most three characters, which fit column B's size of 3. Blob lengths
      // cycle from 0 to 6, so empty blobs occur.
      const Row full = {I32(r),
                        Txt(std::to_string(r % 1000)),
                        Raw(std::string(r % 7, 'b')),
                        I32(-r),
                        Bcd18(15, 4, static_cast<std::uint8_t>(r % 10)),
                        I16(static_cast<std::int16_t>(r))};
      Row row;
      // Column i is null when bit i of r is set, so six columns run through all 64 patterns. For
      // example, r = 5 (binary 101) nulls A and C.
      for (std::size_t i = 0; i < full.size(); ++i) row.push_back(r >> i & 1 ? kNull : full[i]);
      written.push_back(row);
    }
    DSPacket packet = WritePacket(cols, written);
    EXPECT_TRUE(SameBytes(WritePacketByRows(cols, written), packet));
    EXPECT_TRUE(SameBytes(WritePacketByRows(cols, written, WholeRows::kPutRow), packet));
    EXPECT_TRUE(SameBytes(WritePacketByRows(cols, written, WholeRows::kFiller), packet));
    auto ds = LoadDataset(std::move(packet));
    const std::vector<AttrRow> rows = ReadAll(*ds);
    ASSERT_EQ(rows.size(), written.size());
    // Reports the index of the row that differs.
    for (std::size_t r = 0; r < rows.size(); ++r) ASSERT_EQ(rows[r].values, written[r]) << r;
  }
}

TEST(Writer, RefusesValuesUnfitForTheColumn) {
  struct Case {
    const char* name;
    DSColumn column;
    Value value;
  };
  // Each value breaks one rule of its column: text or bytes too long, a value of the wrong byte
  // count, logical 2, 21 nines where a short decimal keeps 20, or a nonzero byte at index 13, 16
  // or 17 of a short decimal.
  const std::vector<Case> cases = {
      {"text too long", {"T", DSType::kText, 3, 0, {}}, Txt("abcd")},
      {"integer of 2 bytes", {"I", DSType::kInteger, 4, 0, {}}, I16(1)},
      {"logical 2", {"L", DSType::kLogical, 2, 0, {}}, I16(2)},
      {"bytes too long", {"B", DSType::kBytes, 2, 0, {}}, Raw("abc")},
      {"bcd of 8 bytes", {"B", DSType::kBcd, 18, 0, {}}, F64(1)},
      {"21 digits in a short bcd", Decimal(15), BcdNines(21)},
      {"a short bcd's 14th byte", Decimal(15),
       Raw(std::string(13, '\0') + '\1' + std::string(4, '\0'))},
      {"a short bcd's 17th byte", Decimal(15), Raw(std::string(16, '\0') + '\1' + '\0')},
      {"a short bcd's last byte", Decimal(15), Raw(std::string(17, '\0') + '\x80')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = CreateDSWriter();
    ASSERT_EQ(w->DescribeColumns({c.column}), kDSOk);
    ASSERT_EQ(w->PutRowAttribute(kRowUnchanged), kDSOk);
    EXPECT_EQ(w->PutField(c.value->data(), static_cast<std::uint32_t>(c.value->size())),
              kDSBadValue);
    // The refusal message must name the column.
    EXPECT_NE(w->ErrorText(kDSBadValue).find(c.column.name), std::string::npos);
    // A whole row refuses it too, given as values or through a filler, and stays open at that
    // column.
    const std::vector<DSColumn> cols = {{"OK", DSType::kInteger, 4, 0, {}}, c.column};
    const Row row = {I32(1), c.value};
    std::vector<DSFieldBytes> values;
    for (const Value& v : row) {
      values.push_back({v->data(), static_cast<std::uint32_t>(v->size()), false});
    }
    for (bool byFiller : {false, true}) {
      SCOPED_TRACE(byFiller ? "filler" : "values");
      // Describing the columns again restarts the writer, so RowCount is 0 in each pass even after
      // the previous pass wrote a row.
      ASSERT_EQ(w->DescribeColumns(cols), kDSOk);
      EXPECT_EQ(
          byFiller ? w->PutRow(kRowUnchanged, RowFiller(row)) : w->PutRow(kRowUnchanged, values),
          kDSBadValue);
      EXPECT_NE(w->ErrorText(kDSBadValue).find(c.column.name), std::string::npos);
      // The refused row is not counted, and it stays open at the bad column.
      EXPECT_EQ(w->RowCount(), 0u);
      // PutNull fills that column and completes the row.
      EXPECT_EQ(w->PutNull(), kDSOk);
      EXPECT_EQ(w->RowCount(), 1u);
    }
  }
}

TEST(Writer, RefusesCallsOutOfOrderAndBadColumns) {
  auto w = CreateDSWriter();
  DSPacket p;
  // Before any columns are described, both GetPacket and PutRowAttribute are out of order.
  EXPECT_EQ(w->GetPacket(p), kDSWriterState);
  EXPECT_EQ(w->PutRowAttribute(0), kDSWriterState);
  // Column lists are refused when empty, when two names differ only in case, when an integer is
  // not 4 bytes, or when the type is unknown.
  EXPECT_EQ(w->DescribeColumns({}), kDSBadColumns);
  EXPECT_EQ(w->DescribeColumns({{"A", DSType::kInteger, 4, 0, {}}, {"a", DSType::kText, 2, 0, {}}}),
            kDSBadColumns);
  EXPECT_EQ(w->DescribeColumns({{"A", DSType::kInteger, 8, 0, {}}}), kDSBadColumns);
  EXPECT_EQ(w->DescribeColumns({{"A", static_cast<DSType>(3), 4, 0, {}}}), kDSBadColumns);
  ASSERT_EQ(w->DescribeColumns(SmallColumns()), kDSOk);
  ASSERT_EQ(w->PutRowAttribute(kRowUnchanged), kDSOk);
  // Two values for three columns are refused, and so is PutUnchanged in an unchanged row.
  EXPECT_EQ(w->PutValues(std::vector<DSFieldBytes>(2)), kDSBadValue);
  EXPECT_EQ(w->PutUnchanged(), kDSBadValue);
  // Attributes can no longer be added once a row has been started.
  EXPECT_EQ(w->AddAttribute({"LCID", std::int64_t{1}}), kDSWriterState);
  EXPECT_EQ(w->PutNull(), kDSOk);
  // Whole rows only in a row just started, one value per column.
  EXPECT_EQ(w->PutValues(std::vector<DSFieldBytes>(3)), kDSWriterState);
  EXPECT_EQ(w->GetPacket(p), kDSWriterState);
  EXPECT_EQ(w->PutRowAttribute(kRowUnchanged), kDSWriterState);
  EXPECT_EQ(w->PutNull(), kDSOk);
  EXPECT_EQ(w->PutNull(), kDSOk);
  // The row already has its three values, so a fourth one is out of order.
  EXPECT_EQ(w->PutNull(), kDSWriterState);
  EXPECT_EQ(w->RowCount(), 1u);
  // Attribute 3 is refused as a bad value, not as a call out of order.
  EXPECT_EQ(w->PutRowAttribute(3), kDSBadValue);
  ASSERT_EQ(w->GetPacket(p), kDSOk);
  // The next packet keeps the columns and starts empty.
  DSPacket next;
  // A second GetPacket right after the first gives a packet with the same columns and no rows.
  ASSERT_EQ(w->GetPacket(next), kDSOk);
  EXPECT_EQ(LoadDataset(std::move(next))->RowCount(), 0u);
  EXPECT_EQ(LoadDataset(std::move(p))->RowCount(), 1u);
}

TEST(Writer, ManyRowsGrowLinearly) {
  auto w = CreateDSWriter();
  ASSERT_EQ(w->DescribeColumns(SmallColumns()), kDSOk);
  const std::int32_t n = 200000;
  for (std::int32_t i = 0; i < n; ++i) {
    ASSERT_EQ(w->PutRowAttribute(kRowUnchanged), kDSOk);
    // PutField takes the four bytes of i as they lie in memory. "x" goes in without a terminator
    // and reads back as terminated text.
    ASSERT_EQ(w->PutField(&i, 4), kDSOk);
    ASSERT_EQ(w->PutField("x", 1), kDSOk);
    ASSERT_EQ(w->PutNull(), kDSOk);
  }
  DSPacket p;
  ASSERT_EQ(w->GetPacket(p), kDSOk);
  auto ds = LoadDataset(std::move(p));
  EXPECT_EQ(ds->RowCount(), static_cast<std::uint32_t>(n));
  std::unique_ptr<IDSCursor> c;
  ASSERT_EQ(ds->CreateCursor(c), kDSOk);
  // From the end, one step back lands on the last row written.
  c->MoveToEof();
  ASSERT_EQ(c->MoveRelative(-1), kDSOk);
  EXPECT_EQ(ReadRow(*c, 3), (Row{I32(n - 1), Txt("x"), kNull}));
}

}  // namespace
}  // namespace engine
