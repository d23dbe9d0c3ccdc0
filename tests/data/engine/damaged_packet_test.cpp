// Damaged and hostile packets are refused with a message and leave the dataset as it was.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "data/engine/ds_base.h"
#include "tests/data/engine/engine_test_util.h"

namespace engine {
namespace {

using namespace enginetest;

std::vector<std::uint8_t> ValidBytes() {
  std::vector<DSColumn> cols = SmallColumns();
  cols.push_back({"NOTE", DSType::kMemo, 0, 0, {{"WIDTH", std::int64_t{20}}}});
  DSPacket p = WritePacket(
      cols,
      {{I32(1), Txt("ab"), F64(1), Raw("first note")}, {I32(2), kNull, F64(2), Raw("second")}},
      {{"LCID", std::int64_t{1033}}, {"NAME", std::string("x")}});
  return {p.data(), p.data() + p.size()};
}

// Writes v little-endian over the four bytes from at, so at + 4 must not pass b.size(). For
// example, 0x7FFFFFFF becomes FF FF FF 7F.
void PutU32At(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Offset of the first column's name length (right after the 24-byte header).
constexpr std::size_t kFirstColumn = 24;

// A damage done to a valid packet, and the words the refusal must hold.
struct Damage {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> damage;
  // An empty reason matches any message, because find("") returns 0, so such a case checks only
  // that the packet is refused.
  const char* reason;
};

// Each case damages its own copy of the valid bytes and loads into a fresh dataset, so no case
// sees another's damage. A wrong status ends the whole helper through ASSERT_EQ, so the cases
// after it in the list are not run.
void ExpectRefused(const std::vector<std::uint8_t>& valid, const std::vector<Damage>& cases) {
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = valid;
    c.damage(bytes);
    auto ds = CreateDSBase();
    const DSStatus s = ds->AppendPacket(DSPacket::FromBytes(bytes), true);
    ASSERT_EQ(s, kDSBadPacket);
    EXPECT_NE(ds->ErrorText(s).find(c.reason), std::string::npos) << ds->ErrorText(s);
  }
}

// Bytes here are the shared small columns plus a memo column NOTE, and two rows whose memos hold
// "first note" and "second", 10 + 6 = 16 blob bytes, which BadRowContentIsRefused counts on. The
// second row has a null text, and two packet attributes are added.
TEST(DamagedPacket, EveryTruncationIsRefused) {
  const std::vector<std::uint8_t> valid = ValidBytes();
  // Every proper prefix is tried, from zero bytes up to one byte short of the whole packet.
  for (std::size_t len = 0; len < valid.size(); ++len) {
    SCOPED_TRACE(len);
    auto ds = CreateDSBase();
    const DSStatus s = ds->AppendPacket(DSPacket::FromBytes({valid.data(), len}), true);
    EXPECT_EQ(s, kDSBadPacket);
    // A message longer than the bare status text shows that a specific reason was added to it.
    EXPECT_GT(ds->ErrorText(s).size(), std::string(DSStatusText(kDSBadPacket)).size());
    // Together with the next check, a refused load must leave neither rows nor a column layout
    // behind.
    EXPECT_EQ(ds->RowCount(), 0u);
    EXPECT_TRUE(ds->Columns().empty());
  }
}

TEST(DamagedPacket, LyingFieldsAreRefusedWithTheReason) {
  const std::vector<std::uint8_t> valid = ValidBytes();
  // The header offsets as these cases use them: magic at 0, version at 4, a 32-bit total size at
  // 8, 16-bit column and attribute counts at 12 and 14, a 32-bit row count at 16 and the 16-bit
  // row width at 20.
  const std::vector<Damage> cases = {
      {"magic", [](auto& b) { b[0] = 'X'; }, "not a data packet"},
      {"version", [](auto& b) { b[4] = 9; }, "unsupported version"},
      {"total size", [](auto& b) { PutU32At(b, 8, static_cast<std::uint32_t>(b.size() + 1)); },
       "size does not match"},
      {"column count huge",
       [](auto& b) {
         b[12] = 0xFF;
         b[13] = 0xFF;
       },
       "column count exceeds"},
      {"no columns",
       [](auto& b) {
         b[12] = 0;
         b[13] = 0;
       },
       "no columns"},
      {"attribute count huge",
       [](auto& b) {
         b[14] = 0xFF;
         b[15] = 0xFF;
       },
       ""},
      {"row count huge", [](auto& b) { PutU32At(b, 16, 0x7FFFFFFF); }, "row count exceeds"},
      {"row width", [](auto& b) { PutU32At(b, 20, 3); }, "row width"},
      {"column name length",
       [](auto& b) {
         // Sets the first column's 16-bit name length to 0x7FFF, far longer than this small
         // packet.
         b[kFirstColumn] = 0xFF;
         b[kFirstColumn + 1] = 0x7F;
       },
       ""},
      {"column type", [](auto& b) { b[kFirstColumn + 4] = 3; }, "unknown type"},
      {"column size", [](auto& b) { b[kFirstColumn + 6] = 9; }, "size unfit"},
      {"column attributes", [](auto& b) { b[kFirstColumn + 5] = 0x80; }, "unknown attributes"},
  };
  ExpectRefused(valid, cases);
}

// The rows are found from the end: two slots, the blob area length, then its 16 bytes.
TEST(DamagedPacket, BadRowContentIsRefused) {
  const std::vector<std::uint8_t> valid = ValidBytes();
  // Reads the row width little-endian from header bytes 20 and 21. Since << binds tighter than |,
  // this is valid[20] + 256 * valid[21].
  const std::uint32_t width = valid[20] | valid[21] << 8;
  // Locate the rows: the blob area holds "first note" + "second" = 16 bytes.
  const std::size_t blobArea = 16;
  // The packet ends with the 4-byte blob area length and then the 16 blob bytes, so the row slots
  // end 20 bytes before the end.
  const std::size_t rowsEnd = valid.size() - blobArea - 4;
  // Two slots of width bytes sit just before that point.
  const std::size_t row1 = rowsEnd - 2 * width;
  // The memo value is 8 bytes: a 32-bit position in the blob area, then a 32-bit length, as the
  // cases below write them. For example, "first note" sits at position 0 with length 10, so moving
  // it to position 10 would need bytes 10 to 20 of a 16-byte area.
  const std::size_t memoField = row1 + width - 8;  // the memo is the last value of the slot
  // Byte 0 of a slot is the row attribute and byte 1 holds the 2-bit blank indicators of the four
  // columns. The text case takes the first value as 4 bytes, so the text starts 6 bytes into the
  // row.
  const std::vector<Damage> cases = {
      {"row attribute", [&](auto& b) { b[row1] = 3; }, "row 1: unknown row attribute"},
      {"blank 3", [&](auto& b) { b[row1 + 1] |= 3; }, "row 1: invalid blank"},
      {"unchanged in an unchanged row", [&](auto& b) { b[row1 + 1] = 2; }, "invalid blank"},
      {"text without terminator", [&](auto& b) { std::memset(&b[row1 + 1 + 1 + 4], 'x', 11); },
       "column 'NAME'"},
      {"blob past its area", [&](auto& b) { PutU32At(b, memoField, 10); }, "column 'NOTE'"},
      {"blob length huge", [&](auto& b) { PutU32At(b, memoField + 4, 0xFFFFFFFF); },
       "column 'NOTE'"},
      {"blob side reference", [&](auto& b) { PutU32At(b, memoField, 0x80000000); },
       "column 'NOTE'"},
  };
  ExpectRefused(valid, cases);
}

// Rows of fixed-size values only, whose plain rows are cleared by their attribute and blank
// bytes (in one word when they fit in the slot's first 8 bytes): a fault in a later row or in
// the last blank byte is still found, and named.
TEST(DamagedPacket, FixedSizeRowsAreCheckedToTheLast) {
  struct Layout {
    const char* name;
    DSType type;
    int columns;
  };
  const Layout layouts[] = {{"six integers, head in a word", DSType::kInteger, 6},
                            {"one small integer, a slot of 4 bytes", DSType::kSmallInt, 1},
                            {"30 small integers, 8 blank bytes", DSType::kSmallInt, 30}};
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    std::vector<DSColumn> cols;
    Row row;
    const bool small = l.type == DSType::kSmallInt;
    for (int i = 0; i < l.columns; ++i) {
      cols.push_back({"C" + std::to_string(i), l.type, small ? 2u : 4u, 0, {}});
      row.push_back(small ? I16(static_cast<std::int16_t>(i)) : I32(i));
    }
    // With three identical rows and no blobs, the packet ends with the last slot followed by the
    // 4-byte blob area length.
    const DSPacket packet = WritePacket(cols, {row, row, row});
    const std::vector<std::uint8_t> valid(packet.data(), packet.data() + packet.size());
    const std::uint32_t width = valid[20] | valid[21] << 8;
    const std::size_t row3 = valid.size() - 4 - width;
    // Blank indicators take 2 bits per column, and byte 0 is the attribute, so the last blank byte
    // sits at offset ceil(2 * columns / 8). Six columns give (12 + 7) / 8 = 2, one column gives 1
    // and thirty give 8.
    const std::size_t lastBlank = (cols.size() * 2 + 7) / 8;
    // Four columns share a blank byte and its lowest bits belong to the first of them, so 0x03
    // spoils column C4 for six columns, C28 for thirty and C0 for one.
    const std::string lastColumn = "column 'C" + std::to_string((lastBlank - 1) * 4) + "'";
    struct Case {
      const char* name;
      std::uint8_t attribute;
      std::uint8_t blanks;  // the last blank byte
      std::string reason;   // empty: the packet is sound
    };
    // Writing the last blank byte whole also sets the other indicators in that byte to 0.
    // Indicator 1 is accepted in an inserted row and 2 in a modified row, while 2 is refused in an
    // unchanged row.
    const std::vector<Case> cases = {
        {"unknown attribute", 1, 0, "row 3: unknown row attribute"},
        {"blank 3", kRowUnchanged, 0x03, "row 3: invalid blank indicator in " + lastColumn},
        {"unchanged in an unchanged row", kRowUnchanged, 0x02, "row 3: invalid blank"},
        {"inserted row", kRowInserted, 0x01, ""},
        {"unchanged in a modified row", kRowModified, 0x02, ""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::vector<std::uint8_t> bytes = valid;
      bytes[row3] = c.attribute;
      bytes[row3 + lastBlank] = c.blanks;
      auto ds = CreateDSBase();
      const DSStatus s = ds->AppendPacket(DSPacket::FromBytes(bytes), true);
      // An empty reason means the altered packet must still load.
      if (c.reason.empty()) {
        EXPECT_EQ(s, kDSOk) << ds->ErrorText(s);
        continue;
      }
      ASSERT_EQ(s, kDSBadPacket);
      EXPECT_NE(ds->ErrorText(s).find(c.reason), std::string::npos) << ds->ErrorText(s);
    }
  }
}

TEST(DamagedPacket, RefusalKeepsRowsAlreadyHeld) {
  auto ds = LoadDataset(WritePacket(SmallColumns(), {SmallRow(1, "a", 1)}));
  std::vector<std::uint8_t> bad = ValidBytes();
  // Dropping the last byte makes the packet disagree with its recorded total size.
  bad.pop_back();
  EXPECT_EQ(ds->AppendPacket(DSPacket::FromBytes(bad), true), kDSBadPacket);
  // The row from the first load is still there after the refusal.
  EXPECT_EQ(ReadAll(*ds).size(), 1u);
}

// Random corruption never crashes and never yields rows that cannot be read back.
TEST(DamagedPacket, RandomCorruptionIsRefusedOrReadable) {
  const std::vector<std::uint8_t> valid = ValidBytes();
  // A fixed seed gives the same 3000 corruptions on every run, so a failure can be reproduced.
  std::mt19937 rng(42);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> bytes = valid;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < flips; ++i)
      bytes[rng() % bytes.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
    auto ds = CreateDSBase();
    // A refusal is an accepted outcome; only packets that load are checked further.
    if (ds->AppendPacket(DSPacket::FromBytes(bytes), true) != kDSOk) continue;
    // Every row that loads must read back with exactly one value per column.
    for (const AttrRow& r : ReadAll(*ds)) EXPECT_EQ(r.values.size(), ds->Columns().size());
  }
}

}  // namespace
}  // namespace engine
