// Inserts, modifies and deletes: the change log, how repeated changes net out, the delta,
// merging, and editing with logging off.
#include <gtest/gtest.h>

#include <functional>

#include "base/bcd.h"
#include "data/engine/ds_base.h"
#include "tests/data/engine/engine_test_util.h"

namespace engine {
namespace {

using namespace enginetest;

// Each case builds its own dataset of rows 1, 2 and 3, so edits made by one case never reach
// another.
std::unique_ptr<IDSBase> ThreeRows() {
  return LoadDataset(WritePacket(
      SmallColumns(), {SmallRow(1, "one", 1), SmallRow(2, "two", 2), SmallRow(3, "three", 3)}));
}

// A failed CreateCursor is only recorded as a test failure; the cursor is still returned and
// callers dereference it, so such a failure is likely to end the test run.
std::unique_ptr<IDSCursor> CursorOn(IDSBase& ds) {
  std::unique_ptr<IDSCursor> c;
  EXPECT_EQ(ds.CreateCursor(c), kDSOk);
  return c;
}

// Moves to the first visible row with the given id and returns true only on kDSOk; when no row
// matches, find leaves the cursor where it was.
bool GoTo(IDSCursor& c, std::int32_t id) {
  return c.FindFirst([id](const DSRowView& r) { return IdOf(r) == id; }) == kDSOk;
}

// One edit step. Values are listed per column in field order; in a modify, a kUnchanged entry
// keeps the record's present value; delete and revert ignore values.
struct Op {
  enum Kind { kModify, kInsert, kDelete, kRevert } kind;
  std::int32_t target;  // row id; for an insert, the row it goes before (0: at the end)
  Row values;
};

// A fatal assertion here only returns from Apply, not from the test, so any later expectations
// still run and report the state the failed step left.
void Apply(IDSCursor& c, const Op& op) {
  DSRecord rec;
  // The cursor is placed first because the new row is inserted before the cursor's row, or
  // appended when the cursor is at Eof.
  if (op.kind == Op::kInsert) {
    if (op.target == 0) {
      c.MoveToEof();
    } else {
      ASSERT_TRUE(GoTo(c, op.target));
    }
    c.InitRecord(rec);
    // Field numbers start at 1, so values[0] goes to field 1.
    for (std::uint16_t f = 0; f < op.values.size(); ++f) Put(rec, f + 1, op.values[f]);
    ASSERT_EQ(c.InsertRecord(rec), kDSOk);
    return;
  }
  ASSERT_TRUE(GoTo(c, op.target));
  switch (op.kind) {
    case Op::kModify:
      // Starting from the current record keeps the columns the step leaves as kUnchanged, e.g. a
      // modify of only the name keeps the id and amount.
      ASSERT_EQ(c.GetCurrentRecord(rec), kDSOk);
      for (std::uint16_t f = 0; f < op.values.size(); ++f) {
        if (op.values[f] != kUnchanged) Put(rec, f + 1, op.values[f]);
      }
      ASSERT_EQ(c.ModifyRecord(rec), kDSOk);
      break;
    case Op::kDelete:
      ASSERT_EQ(c.DeleteRecord(), kDSOk);
      break;
    // Only kRevert reaches here, since inserts returned above.
    default:
      ASSERT_EQ(c.RevertRecord(), kDSOk);
      break;
  }
}

// An empty delta packet means no change is left, and the helper returns no rows instead of loading
// it. The loaded delta must not carry pending changes of its own; its rows are read with their
// attributes.
std::vector<AttrRow> DeltaRows(const IDSBase& ds) {
  DSPacket p;
  EXPECT_EQ(ds.GetDeltaPacket(p), kDSOk);
  if (p.empty()) return {};
  auto delta = LoadDataset(std::move(p));
  EXPECT_FALSE(delta->ChangeLogging() && delta->ChangeCount() != 0);
  return ReadAll(*delta);
}

// A modify shows in the delta as the original row marked unchanged, followed by a row carrying
// only the columns that differ from it. An insert that is later modified stays one inserted row
// with the final values, and an insert that is then deleted or reverted leaves nothing.
TEST(ChangeLog, ChangesNetOutAndShapeTheDelta) {
  const Row one = SmallRow(1, "one", 1), two = SmallRow(2, "two", 2),
            three = SmallRow(3, "three", 3);
  const Row nine = SmallRow(9, "nine", 9);
  const Value u = kUnchanged;
  struct Case {
    const char* name;
    std::vector<Op> ops;
    std::vector<AttrRow> delta;
    std::vector<std::int32_t> ids;
  };
  // In "modify twice", the second step writes "two" back, so only the amount remains changed. In
  // the last case, the change to row 9 folds into its insert, and the delta follows the order in
  // which each row was first changed.
  const std::vector<Case> cases = {
      {"modify: original then changes, the rest unchanged",
       {{Op::kModify, 2, {u, Txt("x"), u}}},
       {{kRowUnchanged, two}, {kRowModified, {u, Txt("x"), u}}},
       {1, 2, 3}},
      {"modify to null",
       {{Op::kModify, 2, {u, u, kNull}}},
       {{kRowUnchanged, two}, {kRowModified, {u, u, kNull}}},
       {1, 2, 3}},
      {"modify twice keeps one change",
       {{Op::kModify, 2, {u, Txt("x"), u}}, {Op::kModify, 2, {u, Txt("two"), F64(7)}}},
       {{kRowUnchanged, two}, {kRowModified, {u, u, F64(7)}}},
       {1, 2, 3}},
      {"modify back to the original leaves nothing",
       {{Op::kModify, 2, {u, Txt("x"), u}}, {Op::kModify, 2, {u, Txt("two"), u}}},
       {},
       {1, 2, 3}},
      {"insert before a row", {{Op::kInsert, 2, nine}}, {{kRowInserted, nine}}, {1, 9, 2, 3}},
      {"insert at the end", {{Op::kInsert, 0, nine}}, {{kRowInserted, nine}}, {1, 2, 3, 9}},
      {"insert then modify stays an insert",
       {{Op::kInsert, 2, nine}, {Op::kModify, 9, {u, Txt("n"), u}}},
       {{kRowInserted, SmallRow(9, "n", 9)}},
       {1, 9, 2, 3}},
      {"insert then delete leaves nothing",
       {{Op::kInsert, 2, nine}, {Op::kDelete, 9, {}}},
       {},
       {1, 2, 3}},
      {"delete", {{Op::kDelete, 3, {}}}, {{kRowDeleted, three}}, {1, 2}},
      {"modify then delete deletes the original",
       {{Op::kModify, 2, {u, Txt("x"), u}}, {Op::kDelete, 2, {}}},
       {{kRowDeleted, two}},
       {1, 3}},
      {"revert a modify",
       {{Op::kModify, 2, {u, Txt("x"), u}}, {Op::kRevert, 2, {}}},
       {},
       {1, 2, 3}},
      {"revert an insert", {{Op::kInsert, 2, nine}, {Op::kRevert, 9, {}}}, {}, {1, 2, 3}},
      {"delta in the order changes were first made",
       {{Op::kDelete, 1, {}},
        {Op::kInsert, 0, nine},
        {Op::kModify, 3, {u, u, F64(0)}},
        {Op::kModify, 9, {u, Txt("n"), u}}},
       {{kRowDeleted, one},
        {kRowInserted, SmallRow(9, "n", 9)},
        {kRowUnchanged, three},
        {kRowModified, {u, u, F64(0)}}},
       {2, 3, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ds = ThreeRows();
    auto cur = CursorOn(*ds);
    for (const Op& op : c.ops) Apply(*cur, op);
    EXPECT_EQ(DeltaRows(*ds), c.delta);
    EXPECT_EQ(Ids(*cur), c.ids);
    // RowCount matches the visible ids, so deleted rows are not counted.
    EXPECT_EQ(ds->RowCount(), c.ids.size());
    std::uint32_t changes = 0;
    // An unchanged delta row is only the original half of a modify. In the last case, four delta
    // rows give three changes: a delete, an insert and a modify.
    for (const AttrRow& r : c.delta) changes += r.attribute != kRowUnchanged ? 1 : 0;
    EXPECT_EQ(ds->ChangeCount(), changes);
  }
}

// A column the change left as it was is marked unchanged; decimals kept narrow and nulls included.
TEST(ChangeLog, DeltaMarksTheColumnsAChangeLeftAlone) {
  // Parses decimal text with '.' as the separator into a BCD value, held as a native value.
  const auto dec = [](const char* text) { return Native(StrToBcd(text, '.')); };
  // RATE is a BCD column that also carries a WIDTH attribute of 15.
  const std::vector<DSColumn> columns = {
      DSColumn{"ID", DSType::kInteger, 4, engine::kColRequired, {}},
      DSColumn{"RATE", DSType::kBcd, 18, 0, {DSAttr{"WIDTH", std::int64_t{15}}}},
      DSColumn{"AMOUNT", DSType::kFloat, 8, 0, {}}};
  const Row original = {I32(1), dec("0.8000"), kNull};
  const Value u = kUnchanged;
  struct Case {
    const char* name;
    Row changed;
    Row delta;  // the modified row of the delta; empty: no change is left
  };
  // Each column is compared with the original: a written value equal to it, null included, is
  // marked unchanged. A difference in any digit or in the sign counts as a change.
  const std::vector<Case> cases = {
      {"a decimal's last digit", {u, dec("0.8001"), u}, {u, dec("0.8001"), u}},
      {"a decimal's first digit", {u, dec("1.8000"), u}, {u, dec("1.8000"), u}},
      {"a decimal's sign", {u, dec("-0.8000"), u}, {u, dec("-0.8000"), u}},
      {"null to a value", {u, u, F64(0)}, {u, u, F64(0)}},
      {"a decimal rewritten as it was", {u, dec("0.8000"), F64(1)}, {u, u, F64(1)}},
      {"null rewritten as null", {I32(2), u, kNull}, {I32(2), u, u}},
      {"every column as it was", {I32(1), dec("0.8000"), kNull}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ds = LoadDataset(WritePacket(columns, {original}));
    auto cur = CursorOn(*ds);
    Apply(*cur, {Op::kModify, 1, c.changed});
    // When every column is back to its original, no delta rows are expected; otherwise the
    // original is followed by the modified row.
    const std::vector<AttrRow> expected =
        c.delta.empty() ? std::vector<AttrRow>{}
                        : std::vector<AttrRow>{{kRowUnchanged, original}, {kRowModified, c.delta}};
    EXPECT_EQ(DeltaRows(*ds), expected);
  }
}

// Reading through the cursor gives each row's present values and its attribute; the deleted row 1
// is gone, while GetOriginalField still gives row 2's value from before the modify.
TEST(ChangeLog, RowsShowPresentValuesAndAttributes) {
  auto ds = ThreeRows();
  auto c = CursorOn(*ds);
  Apply(*c, {Op::kModify, 2, {kUnchanged, Txt("x"), kUnchanged}});
  Apply(*c, {Op::kInsert, 0, SmallRow(9, "nine", 9)});
  Apply(*c, {Op::kDelete, 1, {}});
  EXPECT_EQ(ReadAll(*c, 3), (std::vector<AttrRow>{{kRowModified, SmallRow(2, "x", 2)},
                                                  {kRowUnchanged, SmallRow(3, "three", 3)},
                                                  {kRowInserted, SmallRow(9, "nine", 9)}}));
  ASSERT_TRUE(GoTo(*c, 2));
  DSValueView v;
  ASSERT_EQ(c->GetOriginalField(2, v), kDSOk);
  EXPECT_EQ(FromView(v), Txt("two"));
}

// After a merge, the change count is zero, the delta is empty and every row reads as unchanged
// with its merged values.
TEST(ChangeLog, MergeFoldsChangesIntoTheRows) {
  auto ds = ThreeRows();
  auto c = CursorOn(*ds);
  Apply(*c, {Op::kModify, 2, {kUnchanged, Txt("x"), kUnchanged}});
  Apply(*c, {Op::kInsert, 0, SmallRow(9, "nine", 9)});
  Apply(*c, {Op::kDelete, 1, {}});
  ASSERT_EQ(ds->MergeChangeLog(), kDSOk);
  EXPECT_EQ(ds->ChangeCount(), 0u);
  EXPECT_TRUE(DeltaRows(*ds).empty());
  EXPECT_EQ(ReadAll(*c, 3), (std::vector<AttrRow>{{kRowUnchanged, SmallRow(2, "x", 2)},
                                                  {kRowUnchanged, SmallRow(3, "three", 3)},
                                                  {kRowUnchanged, SmallRow(9, "nine", 9)}}));
  // A change after the merge is measured against the merged values.
  Apply(*c, {Op::kModify, 2, {kUnchanged, kUnchanged, F64(5)}});
  EXPECT_EQ(DeltaRows(*ds),
            (std::vector<AttrRow>{{kRowUnchanged, SmallRow(2, "x", 2)},
                                  {kRowModified, {kUnchanged, kUnchanged, F64(5)}}}));
}

// With logging off, edits change the rows directly: nothing is counted, the delta is empty, the
// insert before row 1 puts 9 first and row 3 is simply removed.
TEST(ChangeLog, LoggingOffChangesRowsWithoutTrace) {
  auto ds = ThreeRows();
  ds->SetChangeLogging(false);
  auto c = CursorOn(*ds);
  Apply(*c, {Op::kModify, 2, {kUnchanged, Txt("x"), kUnchanged}});
  Apply(*c, {Op::kInsert, 1, SmallRow(9, "nine", 9)});
  Apply(*c, {Op::kDelete, 3, {}});
  EXPECT_EQ(ds->ChangeCount(), 0u);
  EXPECT_TRUE(DeltaRows(*ds).empty());
  EXPECT_EQ(ReadAll(*c, 3), (std::vector<AttrRow>{{kRowUnchanged, SmallRow(9, "nine", 9)},
                                                  {kRowUnchanged, SmallRow(1, "one", 1)},
                                                  {kRowUnchanged, SmallRow(2, "x", 2)}}));
}

// Row 3 is hidden by the filter. Deleting row 1 moves to row 2, and deleting row 2 then leaves no
// visible row either way, so the cursor goes to Eof.
TEST(ChangeLog, DeleteMovesToTheNextRowElseThePreviousElseEof) {
  auto ds = ThreeRows();
  auto c = CursorOn(*ds);
  DSFilterId f = 0;
  ASSERT_EQ(c->AddFilter([](const DSRowView& r) { return IdOf(r) != 3; }, f), kDSOk);
  ASSERT_TRUE(GoTo(*c, 1));
  ASSERT_EQ(c->DeleteRecord(), kDSOk);
  DSRecord r;
  ASSERT_EQ(c->GetCurrentRecord(r), kDSOk);
  EXPECT_EQ(IdOf(r), 2);
  // Row 3 is filtered out, so the last visible row's deletion leaves the cursor at Eof.
  ASSERT_EQ(c->DeleteRecord(), kDSOk);
  EXPECT_TRUE(c->AtEof());
  // A delete with no current row fails and logs nothing, so two changes remain. The single
  // remaining row is the hidden row 3, which RowCount still counts.
  EXPECT_EQ(c->DeleteRecord(), kDSNoCurrentRow);
  EXPECT_EQ(ds->ChangeCount(), 2u);
  EXPECT_EQ(ds->RowCount(), 1u);
  // Deleting the last row moves back to the one before it.
  auto ds2 = ThreeRows();
  auto c2 = CursorOn(*ds2);
  ASSERT_TRUE(GoTo(*c2, 3));
  ASSERT_EQ(c2->DeleteRecord(), kDSOk);
  ASSERT_EQ(c2->GetCurrentRecord(r), kDSOk);
  EXPECT_EQ(IdOf(r), 2);
}

// Records must belong to this dataset: one initialised on another dataset's cursor, or a
// default-built one, is refused with kDSBadValue.
TEST(ChangeLog, RefusesForeignRecordsAndDeletedRows) {
  auto ds = ThreeRows();
  auto other = LoadDataset(WritePacket({{"X", DSType::kText, 3, 0, {}}}, {{Txt("a")}}));
  auto c = CursorOn(*ds);
  auto oc = CursorOn(*other);
  DSRecord foreign;
  oc->InitRecord(foreign);
  ASSERT_TRUE(GoTo(*c, 1));
  EXPECT_EQ(c->ModifyRecord(foreign), kDSBadValue);
  EXPECT_EQ(c->InsertRecord(DSRecord()), kDSBadValue);
  DSRecord rec;
  ASSERT_EQ(c->GetCurrentRecord(rec), kDSOk);
  // The test expects bookmark 0 for the first row's record.
  EXPECT_EQ(rec.bookmark(), 0u);
  auto c2 = CursorOn(*ds);
  ASSERT_TRUE(GoTo(*c2, 1));
  // Deleting through a second cursor removes the row under the first cursor.
  ASSERT_EQ(c2->DeleteRecord(), kDSOk);
  // The first cursor's row is gone; it can no longer read or change it.
  EXPECT_EQ(c->ModifyRecord(rec), kDSNoCurrentRow);
  EXPECT_EQ(c->MoveToBookmark(rec.bookmark()), kDSNotVisible);
  // A relative move still works from where the deleted row stood.
  EXPECT_EQ(c->MoveRelative(1), kDSOk);
}

// A memo value of 3000 bytes replaces the old note. The delta carries the old note in the
// unchanged row and the new one in the modified row, with the id marked unchanged; after the
// merge, the row reads the new text.
TEST(ChangeLog, BlobChangesTravelInTheDelta) {
  const std::vector<DSColumn> cols = {{"ID", DSType::kInteger, 4, 0, {}},
                                      {"NOTE", DSType::kMemo, 0, 0, {}}};
  auto ds = LoadDataset(WritePacket(cols, {{I32(1), Raw("old note")}, {I32(2), Raw("keep")}}));
  auto c = CursorOn(*ds);
  ASSERT_TRUE(GoTo(*c, 1));
  DSRecord rec;
  ASSERT_EQ(c->GetCurrentRecord(rec), kDSOk);
  Put(rec, 2, Raw(std::string(3000, 'n')));
  ASSERT_EQ(c->ModifyRecord(rec), kDSOk);
  EXPECT_EQ(DeltaRows(*ds),
            (std::vector<AttrRow>{{kRowUnchanged, {I32(1), Raw("old note")}},
                                  {kRowModified, {kUnchanged, Raw(std::string(3000, 'n'))}}}));
  ASSERT_EQ(ds->MergeChangeLog(), kDSOk);
  EXPECT_EQ(ReadAll(*c, 2)[0].values[1], Raw(std::string(3000, 'n')));
}

// The delta keeps the dataset's DISABLE_DELETES attribute but drops LCID. It has change logging
// off and holds only the deleted row, marked deleted.
TEST(ChangeLog, DeltaKeepsDatasetAttributesButTheLocale) {
  auto ds = LoadDataset(WritePacket(SmallColumns(), {SmallRow(1, "one", 1)},
                                    {{"LCID", std::int64_t{3082}}, {"DISABLE_DELETES", true}}));
  auto c = CursorOn(*ds);
  Apply(*c, {Op::kDelete, 1, {}});
  std::unique_ptr<IDSBase> delta;
  ASSERT_EQ(ds->GetDelta(delta), kDSOk);
  EXPECT_EQ(delta->GetAttribute("LCID"), nullptr);
  ASSERT_NE(delta->GetAttribute("DISABLE_DELETES"), nullptr);
  EXPECT_FALSE(delta->ChangeLogging());
  EXPECT_EQ(ReadAll(*delta), (std::vector<AttrRow>{{kRowDeleted, SmallRow(1, "one", 1)}}));
}

// Two cursors on one dataset: rows entering or leaving the order under one cursor do not move
// the other off its row.
TEST(ChangeLog, OtherCursorsKeepTheirRow) {
  // Logging is off, so the insert and the delete change the order at once: 9, 1, 3. Cursor b must
  // still stand on row 3, now record number 3, with row 1 just before it.
  auto ds = ThreeRows();
  ds->SetChangeLogging(false);
  auto a = CursorOn(*ds);
  auto b = CursorOn(*ds);
  ASSERT_TRUE(GoTo(*b, 3));
  Apply(*a, {Op::kInsert, 1, SmallRow(9, "nine", 9)});
  Apply(*a, {Op::kDelete, 2, {}});
  DSRecord r;
  ASSERT_EQ(b->GetCurrentRecord(r), kDSOk);
  EXPECT_EQ(IdOf(r), 3);
  std::uint32_t n = 0;
  ASSERT_EQ(b->GetRecordNumber(n), kDSOk);
  EXPECT_EQ(n, 3u);
  ASSERT_EQ(b->MoveRelative(-1), kDSOk);
  ASSERT_EQ(b->GetCurrentRecord(r), kDSOk);
  EXPECT_EQ(IdOf(r), 1);
  // A cursor whose row was removed moves on from where the row stood.
  Apply(*a, {Op::kDelete, 1, {}});
  EXPECT_EQ(b->GetCurrentRecord(r), kDSNoCurrentRow);
  ASSERT_EQ(b->MoveRelative(1), kDSOk);
  ASSERT_EQ(b->GetCurrentRecord(r), kDSOk);
  EXPECT_EQ(IdOf(r), 3);
}

// A dataset loaded from a delta holds unchanged markers; editing it must still give a delta that
// loads (found by fuzzing: the markers used to leak into rows that may not carry them).
TEST(ChangeLog, EditingALoadedDeltaGivesAValidDelta) {
  // The delta holds row 2's original, marked unchanged, followed by its modified version, whose
  // untouched columns are unchanged markers.
  auto ds = ThreeRows();
  auto c = CursorOn(*ds);
  Apply(*c, {Op::kModify, 2, {kUnchanged, Txt("x"), kUnchanged}});
  DSPacket deltaBytes;
  ASSERT_EQ(ds->GetDeltaPacket(deltaBytes), kDSOk);
  auto delta = LoadDataset(std::move(deltaBytes));
  auto dc = CursorOn(*delta);
  // From Bof, two steps reach the second delta row, the modified version.
  ASSERT_EQ(dc->MoveRelative(2), kDSOk);  // the modified version
  DSRecord rec;
  ASSERT_EQ(dc->GetCurrentRecord(rec), kDSOk);
  EXPECT_EQ(FromView(rec.Field(1)), kUnchanged);
  // The modified version is deleted, and the record still holding the marker is written over the
  // original row.
  ASSERT_EQ(dc->DeleteRecord(), kDSOk);
  dc->MoveToBof();
  ASSERT_EQ(dc->MoveRelative(1), kDSOk);
  ASSERT_EQ(dc->ModifyRecord(rec), kDSOk);
  DSPacket again;
  ASSERT_EQ(delta->GetDeltaPacket(again), kDSOk);
  auto reloaded = CreateDSBase();
  // Both the delta of the edited delta and its full streamed packet must be accepted by a fresh
  // dataset.
  EXPECT_EQ(reloaded->AppendPacket(std::move(again), true), kDSOk);
  DSPacket streamed;
  ASSERT_EQ(delta->StreamPacket(streamed), kDSOk);
  EXPECT_EQ(CreateDSBase()->AppendPacket(std::move(streamed), true), kDSOk);
}

}  // namespace
}  // namespace engine
