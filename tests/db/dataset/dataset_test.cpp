/*
 * Exercises the dataset base class through an in-memory dataset: cursor flags and moves, refusals
 * and their messages, default and persistent fields, open and close failures, event order,
 * required fields, error events that fail, abort or retry, and where inserted, posted and deleted
 * records leave the cursor. The dataset is filled by writing its stored rows directly and read
 * back the same way through Values. This lets each test compare what was really stored with what
 * the current record shows. Messages carry the dataset's name "MemData" as a prefix only while it
 * has one.
 */
#include "db/dataset/dataset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/exceptions.h"
#include "db/dataset/fields.h"
#include "tests/db/dataset/memory_dataset.h"
#include "tests/support/thrown_message.h"

namespace {

// An open dataset of one integer column "N" holding the given values.
void Fill(TMemoryDataSet& data, std::initializer_list<int> values) {
  // Rows go straight into storage without touching the dataset's state; every caller here fills
  // before Open.
  for (int v : values) data.rows.push_back({TMemoryDataSet::Int(v)});
}

// The value of column N of a stored row; 0 when null.
std::int32_t ValueOf(const TMemoryDataSet::Row& row) {
  std::int32_t v = 0;
  // The cell holds the integer's bytes, and only the first four are copied into the result; a null
  // cell leaves the 0.
  if (row[0]) std::memcpy(&v, row[0]->data(), 4);
  return v;
}

std::vector<int> Values(const TMemoryDataSet& data) {
  std::vector<int> out;
  // Storage order, not cursor order: a pending edit or insert is absent until posted.
  for (const auto& row : data.rows) out.push_back(ValueOf(row));
  return out;
}

// Worked case {3, "LPPP", "BE--B", 1}: Open sits on 1 with Bof, and Last lands on 3 with Eof. The
// first two Prior calls reach 2 and then 1 with no flag. The third Prior cannot move and sets Bof,
// leaving N at 1. On no rows every step shows both flags and N reads 0.
TEST(DataSet, BofAndEofFollowTheMoves) {
  struct Case {
    int rows;
    const char* moves;     // F first, N next, P prior, L last
    const char* expected;  // after open, then after each move: B (Bof), E (Eof), b (both), - none
    int current;           // value of N at the end (0 when empty)
  };
  const Case cases[] = {
      {0, "NPFL", "bbbbb", 0}, {1, "NNP", "BEEB", 1}, {3, "NNN", "B--E", 3}, {3, "L", "BE", 3},
      {3, "LPPP", "BE--B", 1}, {3, "NNF", "B--B", 1}, {3, "LNP", "BEE-", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.moves) + " over " + std::to_string(c.rows) + " rows");
    TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
    for (int i = 1; i <= c.rows; ++i) data.rows.push_back({TMemoryDataSet::Int(i)});
    data.Open();
    auto flags = [&] {
      if (data.Bof() && data.Eof()) return 'b';
      return data.Bof() ? 'B' : data.Eof() ? 'E' : '-';
    };
    // The first letter is the state straight after Open, before any move.
    std::string seen(1, flags());
    for (const char* m = c.moves; *m; ++m) {
      switch (*m) {
        case 'F':
          data.First();
          break;
        case 'N':
          data.Next();
          break;
        case 'P':
          data.Prior();
          break;
        case 'L':
          data.Last();
          break;
      }
      seen += flags();
    }
    EXPECT_EQ(seen, c.expected);
    EXPECT_EQ(data.FieldByName("N").AsInteger(), c.current);
    EXPECT_EQ(data.IsEmpty(), c.rows == 0);
  }
}

// MoveBy returns how far it really went. From 1, moving 2 lands on 3; 5 more can only go 1, to 4,
// and sets Eof. Moving -10 goes back 3, to 1, and sets Bof.
TEST(DataSet, MoveByCountsTheRecordsMoved) {
  TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
  Fill(data, {1, 2, 3, 4});
  data.Open();
  EXPECT_EQ(data.MoveBy(2), 2);
  EXPECT_EQ(data.FieldByName("N").AsInteger(), 3);
  EXPECT_EQ(data.MoveBy(5), 1);
  EXPECT_TRUE(data.Eof());
  EXPECT_EQ(data.MoveBy(-10), -3);
  EXPECT_TRUE(data.Bof());
}

TEST(DataSet, ForwardOnlySourceRefusesPrior) {
  TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
  // Must be set before Open; the refusal comes only on the backward move.
  data.forwardOnly = true;
  Fill(data, {1, 2});
  data.Open();
  data.Next();
  EXPECT_EQ(MessageOf<Exception>([&] { data.Prior(); }),
            "MemData: Operation not allowed on a unidirectional dataset");
}

// Refusals name the dataset; after SetName("") the same message has no prefix. Adding a field is
// refused the other way round, while open.
TEST(DataSet, ClosedAndOpenDatasetsRefuseWithTheirName) {
  TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
  Fill(data, {1});
  const std::string closed = "MemData: Cannot perform this operation on a closed dataset";
  EXPECT_EQ(MessageOf<Exception>([&] { data.First(); }), closed);
  EXPECT_EQ(MessageOf<Exception>([&] { data.Next(); }), closed);
  EXPECT_EQ(MessageOf<Exception>([&] { data.Edit(); }), closed);
  EXPECT_EQ(MessageOf<Exception>([&] { data.Delete(); }), closed);
  EXPECT_EQ(MessageOf<Exception>([&] { data.RecordCount(); }), closed);
  data.Open();
  EXPECT_EQ(MessageOf<Exception>([&] { data.AddField<TIntegerField>("M"); }),
            "MemData: Cannot perform this operation on an open dataset");
  data.SetName("");
  data.Close();
  EXPECT_EQ(MessageOf<Exception>([&] { data.First(); }),
            "Cannot perform this operation on a closed dataset");
}

// Lookup ignores case but needs the whole name, so the prefix "AJCI" finds nothing. Indexing past
// the fields throws EListError instead of the dataset's message.
TEST(DataSet, FieldLookupIgnoresCaseAndNamesTheMiss) {
  TMemoryDataSet data({FieldDef("AJCI_ID", TFieldType::ftInteger)});
  data.Open();
  EXPECT_EQ(data.FindField("ajci_id"), &data.Fields(0));
  EXPECT_EQ(&data.FieldByName("Ajci_Id"), &data.Fields(0));
  EXPECT_EQ(data.FindField("AJCI"), nullptr);
  EXPECT_EQ(MessageOf<Exception>([&] { data.FieldByName("NOPE"); }),
            "MemData: Field 'NOPE' not found");
  EXPECT_THROW(data.Fields(1), EListError);
}

// Default fields exist only while open, are created one per definition and owned as components,
// numbered from 1, and are all removed again by Close.
TEST(DataSet, DefaultFieldsLiveFromOpenToClose) {
  TMemoryDataSet data({FieldDef("A", TFieldType::ftInteger), FieldDef("B", TFieldType::ftDate)});
  EXPECT_EQ(data.FieldCount(), 0);
  data.Open();
  ASSERT_EQ(data.FieldCount(), 2);
  EXPECT_TRUE(data.DefaultFields());
  EXPECT_EQ(data.Fields(1).FieldNo(), 2);
  EXPECT_EQ(data.Fields(1).DataSet(), &data);
  EXPECT_EQ(data.ComponentCount(), 2);
  data.Close();
  EXPECT_EQ(data.FieldCount(), 0);
  EXPECT_EQ(data.ComponentCount(), 0);
  EXPECT_FALSE(data.DefaultFields());
}

// One persistent field must match a definition by name, ignoring case, and by type. Messages use
// its display label when set, else its field name. No default fields are made alongside it, so
// AJCI_ID gets no field and FieldCount stays 1.
TEST(DataSet, PersistentFieldsBindByNameAndType) {
  struct Case {
    TFieldType fieldType;
    const char* fieldName;
    const char* label;
    const char* message;  // "" when the open succeeds
  };
  const Case cases[] = {
      {TFieldType::ftFMTBcd, "AJCI_PORC", "Porc", ""},
      {TFieldType::ftFMTBcd, "ajci_porc", "", ""},
      {TFieldType::ftFMTBcd, "AJCI_PORCENTAJE", "Porc", "MemData: Field 'Porc' not found"},
      {TFieldType::ftInteger, "AJCI_PORC", "",
       "MemData: Type mismatch for field 'AJCI_PORC', expecting: Integer actual: FMTBcd"},
      {TFieldType::ftBCD, "AJCI_PORC", "Porc",
       "MemData: Type mismatch for field 'Porc', expecting: BCD actual: FMTBcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TMemoryDataSet data(
        {FieldDef("AJCI_ID", TFieldType::ftInteger), FieldDef("AJCI_PORC", TFieldType::ftFMTBcd)});
    TFieldDef def = FieldDef(c.fieldName, c.fieldType);
    std::unique_ptr<TField> field = CreateField(def);
    field->SetDisplayLabel(c.label);
    TField& added = data.AddField(std::move(field));
    if (*c.message) {
      EXPECT_EQ(MessageOf<Exception>([&] { data.Open(); }), c.message);
      EXPECT_FALSE(data.Active());
      // A failed open runs the close path once and leaves the persistent field in place.
      EXPECT_EQ(data.closeCalls, 1);
      EXPECT_EQ(data.FieldCount(), 1) << "persistent fields stay";
    } else {
      data.Open();
      EXPECT_EQ(data.FieldCount(), 1);
      EXPECT_FALSE(data.DefaultFields());
      // FieldNo comes from the matched definition's position, not from the field's place in the
      // dataset.
      EXPECT_EQ(added.FieldNo(), 2);
      data.Close();
      EXPECT_EQ(data.FieldCount(), 1);
    }
  }
}

// An exception from the open step leaves the dataset closed with its fields gone, and AfterOpen is
// skipped.
TEST(DataSet, FailedOpenLeavesItClosed) {
  TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
  data.onOpen = [] { throw EDatabaseError("Cursor not returned from Query"); };
  std::string log;
  data.AfterOpen = [&](TDataSet&) { log += "AfterOpen "; };
  EXPECT_THROW(data.Open(), EDatabaseError);
  EXPECT_FALSE(data.Active());
  EXPECT_EQ(data.closeCalls, 1);
  EXPECT_EQ(data.FieldCount(), 0);
  EXPECT_EQ(log, "");
}

// A close that throws still ends closed with its fields released. The later failed open reports
// its own message, not the earlier close failure.
TEST(DataSet, AFailingCloseStillClosesAndAFailedOpenReportsItsOwnFailure) {
  TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
  Fill(data, {1});
  data.onClose = [] { throw EDatabaseError("reset refused"); };
  data.Open();
  EXPECT_THROW(data.Close(), EDatabaseError);
  EXPECT_FALSE(data.Active());
  EXPECT_EQ(data.FieldCount(), 0);

  data.onOpen = [] { throw EDatabaseError("open refused"); };
  try {
    data.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "open refused");
  }
  EXPECT_FALSE(data.Active());
}

// Each operation's Before and After events wrap it. A second Open or Close on a dataset already in
// that state logs nothing. OnNewRecord runs between BeforeInsert and AfterInsert and writes the
// default 5. Moving off that insert cancels it.
TEST(DataSet, EventsRunAroundTheirOperations) {
  TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
  Fill(data, {1});
  std::string log;
  auto note = [&](const char* what) { return [&log, what](TDataSet&) { log += what; }; };
  data.BeforeOpen = note("<open ");
  data.AfterOpen = note("open> ");
  data.BeforeEdit = note("<edit ");
  data.AfterEdit = note("edit> ");
  data.BeforePost = note("<post ");
  data.AfterPost = note("post> ");
  data.BeforeInsert = note("<insert ");
  data.OnNewRecord = [&](TDataSet& d) {
    log += "new ";
    d.FieldByName("N").SetAsInteger(5);
  };
  data.AfterInsert = note("insert> ");
  data.BeforeCancel = note("<cancel ");
  data.AfterCancel = note("cancel> ");
  data.BeforeClose = note("<close ");
  data.AfterClose = note("close> ");
  data.Open();
  data.Open();
  data.Edit();
  data.FieldByName("N").SetAsInteger(2);
  data.Post();
  data.Insert();
  data.Next();  // untouched apart from the default: dropped
  data.Close();
  data.Close();
  EXPECT_EQ(log,
            "<open open> <edit edit> <post post> <insert new insert> <cancel cancel> <close "
            "close> ");
  // Only the posted edit was stored; the inserted 5 never reached storage.
  EXPECT_EQ(Values(data), std::vector<int>({2}));
}

// A required field must be non-null to post, with the message using its label or else its name.
// Read-only fields and internal calculated fields are not checked.
TEST(DataSet, RequiredFieldMustHaveAValueToPost) {
  struct Case {
    const char* label;
    bool readOnly;
    TFieldKind kind;
    const char* message;  // "" when the post succeeds
  };
  const Case cases[] = {
      {"", false, TFieldKind::fkData, "Field 'AJCI_ID' must have a value"},
      {"Id", false, TFieldKind::fkData, "Field 'Id' must have a value"},
      {"", true, TFieldKind::fkData, ""},
      {"", false, TFieldKind::fkInternalCalc, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TMemoryDataSet data(
        {FieldDef("AJCI_ID", TFieldType::ftInteger), FieldDef("V", TFieldType::ftInteger)});
    data.Open();
    TField& id = data.Fields(0);
    id.SetRequired(true);
    id.SetDisplayLabel(c.label);
    id.SetReadOnly(c.readOnly);
    id.SetFieldKind(c.kind);
    data.Insert();
    data.FieldByName("V").SetAsInteger(7);
    if (*c.message) {
      EXPECT_EQ(MessageOf<Exception>([&] { data.Post(); }), c.message);
      // The failed post keeps the insert pending with its typed values and stores nothing.
      EXPECT_EQ(data.State(), TDataSetState::dsInsert);
      EXPECT_EQ(data.FieldByName("V").AsInteger(), 7) << "values as typed";
      EXPECT_TRUE(data.rows.empty());
      // Zero counts as a value: the check is for null, not for zero.
      id.SetAsInteger(0);
      data.Post();
    } else {
      data.Post();
    }
    EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(data.rows.size(), 1u);
    EXPECT_FALSE(data.IsEmpty());
  }
}

// OnPostError starts with action daFail. daFail rethrows the database error and daAbort raises
// EAbort, both leaving the record in dsEdit. daRetry runs the post again, calling the event on
// each failure.
TEST(DataSet, PostErrorEventDecidesWhatFollows) {
  struct Case {
    TDataAction answer;
    int failures;  // how often the step fails before it succeeds
    const char* outcome;
    int eventCalls;
  };
  const Case cases[] = {
      {TDataAction::daFail, 1, "EDatabaseError: disk full", 1},
      {TDataAction::daAbort, 1, "EAbort", 1},
      {TDataAction::daRetry, 2, "posted", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
    Fill(data, {1});
    int failures = c.failures;
    data.onPost = [&] {
      // Post-decrement: with 2, the first two attempts throw and the third posts, so the event
      // runs twice.
      if (failures-- > 0) throw EDatabaseError("disk full");
    };
    int calls = 0;
    data.OnPostError = [&](TDataSet& d, EDatabaseError& e, TDataAction& action) {
      ++calls;
      EXPECT_EQ(&d, &data);
      EXPECT_EQ(e.Message(), "disk full");
      EXPECT_EQ(action, TDataAction::daFail);
      action = c.answer;
    };
    data.Open();
    data.Edit();
    data.Fields(0).SetAsInteger(9);
    std::string outcome = "posted";
    try {
      data.Post();
    } catch (const EAbort&) {
      outcome = "EAbort";
    } catch (const EDatabaseError& e) {
      outcome = "EDatabaseError: " + e.Message();
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(calls, c.eventCalls);
    EXPECT_EQ(data.State(), outcome == "posted" ? TDataSetState::dsBrowse : TDataSetState::dsEdit);
  }
}

// Only EDatabaseError reaches OnPostError; any other exception passes straight out of Post.
TEST(DataSet, OtherFailuresPassTheErrorEventUntouched) {
  TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
  Fill(data, {1});
  data.onPost = [] { throw std::runtime_error("not a database error"); };
  int calls = 0;
  data.OnPostError = [&](TDataSet&, EDatabaseError&, TDataAction&) { ++calls; };
  data.Open();
  data.Edit();
  data.Fields(0).SetAsInteger(2);
  EXPECT_THROW(data.Post(), std::runtime_error);
  EXPECT_EQ(calls, 0);
}

// In browse state the write is refused with the dataset-prefixed message. A read-only field
// refuses with its own name and no prefix. Neither refusal marks the record modified.
TEST(DataSet, WritesNeedEditingAndAWritableField) {
  TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
  Fill(data, {1});
  data.Open();
  EXPECT_EQ(MessageOf<Exception>([&] { data.Fields(0).SetAsInteger(2); }),
            "MemData: Dataset not in edit or insert mode");
  data.Edit();
  data.Fields(0).SetReadOnly(true);
  EXPECT_EQ(MessageOf<Exception>([&] { data.Fields(0).SetAsInteger(2); }),
            "Field 'N' cannot be modified");
  EXPECT_FALSE(data.Modified());
}

// A read-only dataset refuses all three changes and stays browsing.
TEST(DataSet, ReadOnlyDatasetRefusesChanges) {
  TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
  Fill(data, {1});
  data.readOnly = true;
  data.Open();
  const std::string refused = "MemData: Cannot modify a read-only dataset";
  EXPECT_EQ(MessageOf<Exception>([&] { data.Edit(); }), refused);
  EXPECT_EQ(MessageOf<Exception>([&] { data.Insert(); }), refused);
  EXPECT_EQ(MessageOf<Exception>([&] { data.Delete(); }), refused);
  EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
}

// Edit on an empty dataset starts an insert, so IsEmpty is false while it is pending; Cancel makes
// it empty again with Eof.
TEST(DataSet, EditOfAnEmptyDatasetInserts) {
  TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
  data.Open();
  data.Edit();
  EXPECT_EQ(data.State(), TDataSetState::dsInsert);
  EXPECT_FALSE(data.IsEmpty());
  data.Cancel();
  EXPECT_TRUE(data.IsEmpty());
  EXPECT_TRUE(data.Eof());
}

// Insert from the record holding 2 places 9 before it and leaves the cursor on 9. Append adds 8
// after 3 and stays on it, so Eof is not set.
TEST(DataSet, InsertStandsBeforeTheCurrentRecordAndAppendAfterTheLast) {
  TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
  Fill(data, {1, 2, 3});
  data.Open();
  data.Next();
  data.Insert();
  data.Fields(0).SetAsInteger(9);
  data.Post();
  EXPECT_EQ(Values(data), std::vector<int>({1, 9, 2, 3}));
  EXPECT_EQ(data.Fields(0).AsInteger(), 9);
  data.Append();
  data.Fields(0).SetAsInteger(8);
  data.Post();
  EXPECT_EQ(Values(data), std::vector<int>({1, 9, 2, 3, 8}));
  EXPECT_FALSE(data.Eof());
}

// Moving off a pending edit posts it only if a field was written, otherwise it cancels; Cancel
// after a write restores the stored value.
TEST(DataSet, MovingOffAPendingChangePostsItOrDropsIt) {
  TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
  Fill(data, {1, 2});
  data.Open();
  data.Edit();
  data.Next();  // nothing changed: cancelled
  EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
  data.First();
  data.Edit();
  data.Fields(0).SetAsInteger(5);
  data.Next();  // changed: posted
  EXPECT_EQ(Values(data), std::vector<int>({5, 2}));
  EXPECT_EQ(data.Fields(0).AsInteger(), 2);
  data.Edit();
  data.Fields(0).SetAsInteger(6);
  data.Cancel();
  EXPECT_EQ(data.Fields(0).AsInteger(), 2);
  EXPECT_EQ(Values(data), std::vector<int>({5, 2}));
}

// After a post, a record that no longer passes the shows predicate moves into hidden and the
// cursor goes elsewhere. Trace the first case: on 3 of {1, 3, 5}, writing 4 hides the record and
// the cursor moves on to 5. With nothing after it, the cursor falls back to the previous record.
// Hiding the only record leaves the dataset empty with both flags set.
TEST(DataSet, APostedRecordTheSourceNoLongerShowsGivesWay) {
  struct Case {
    const char* what;
    std::initializer_list<int> rows;
    int moves;    // Next() calls after open
    bool insert;  // insert before the current record instead of editing it
    int value;    // written; the source shows only odd values
    std::vector<int> shown;
    int current;  // 0: none, the dataset is empty
    bool bof, eof;
  };
  const Case cases[] = {
      {"edited out: the next one", {1, 3, 5}, 1, false, 4, {1, 5}, 5, false, false},
      {"edited out, none after: the previous one", {1, 3, 5}, 2, false, 6, {1, 3}, 3, false, false},
      {"edited within", {1, 3, 5}, 1, false, 7, {1, 7, 5}, 7, false, false},
      {"inserted out: the one it stood before", {1, 3}, 1, true, 8, {1, 3}, 3, false, false},
      {"the only record edited out", {1}, 0, false, 2, {}, 0, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
    Fill(data, k.rows);
    data.shows = [](const TMemoryDataSet::Row& row) { return ValueOf(row) % 2 == 1; };
    data.Open();
    for (int i = 0; i < k.moves; ++i) data.Next();
    if (k.insert) {
      data.Insert();
    } else {
      data.Edit();
    }
    data.Fields(0).SetAsInteger(k.value);
    data.Post();
    EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Values(data), k.shown);
    // Exactly one record is hidden when an even value was written.
    EXPECT_EQ(data.hidden.size(), k.value % 2 == 0 ? 1u : 0u);
    EXPECT_EQ(data.IsEmpty(), k.current == 0);
    EXPECT_EQ(data.Bof(), k.bof);
    EXPECT_EQ(data.Eof(), k.eof);
    if (k.current != 0) {
      EXPECT_EQ(data.Fields(0).AsInteger(), k.current);
    }
  }
}

// Delete moves to the next record, or to the previous one when none follows. From 2 in {1, 2, 3}:
// 3, then 1, then empty with Eof. Once empty, Delete is refused.
TEST(DataSet, DeleteMovesToTheNextRecordOrElseThePrevious) {
  TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
  Fill(data, {1, 2, 3});
  data.Open();
  data.Next();
  data.Delete();
  EXPECT_EQ(data.Fields(0).AsInteger(), 3);
  data.Delete();
  EXPECT_EQ(data.Fields(0).AsInteger(), 1);
  EXPECT_FALSE(data.Eof());
  data.Delete();
  EXPECT_TRUE(data.Eof());
  EXPECT_TRUE(data.IsEmpty());
  EXPECT_EQ(MessageOf<Exception>([&] { data.Delete(); }),
            "MemData: Cannot perform this operation on an empty dataset");
}

// Starting on 3 of 4 records, the loop still removes all four. Deleting 4 falls back to 2, so Eof
// comes only when the dataset is empty.
TEST(DataSet, DeletingUntilEofRemovesEveryRecord) {
  TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
  Fill(data, {1, 2, 3, 4});
  data.Open();
  data.Next();
  data.Next();
  int deletes = 0;
  while (!data.Eof()) {
    data.Delete();
    ++deletes;
  }
  EXPECT_EQ(deletes, 4);
  EXPECT_TRUE(data.rows.empty());
}

// Delete during an insert cancels the pending record; storage is unchanged.
TEST(DataSet, DeleteWhileInsertingCancels) {
  TMemoryDataSet data({FieldDef("N", TFieldType::ftInteger)});
  Fill(data, {1});
  data.Open();
  data.Insert();
  data.Fields(0).SetAsInteger(4);
  data.Delete();
  EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Values(data), std::vector<int>({1}));
}

// A dataset whose delete fails once, as a row held by another transaction would.
struct LockedOnce : TMemoryDataSet {
  using TMemoryDataSet::TMemoryDataSet;
  bool locked = true;
  // The flag clears before throwing, so the retry reaches the real delete.
  TGetResult InternalDelete() override {
    if (locked) {
      locked = false;
      throw EDatabaseError("locked");
    }
    return TMemoryDataSet::InternalDelete();
  }
};

// Answering daRetry makes the second attempt remove the first record; the event runs once.
TEST(DataSet, DeleteErrorEventCanRetry) {
  LockedOnce data({FieldDef("N", TFieldType::ftInteger)});
  Fill(data, {1, 2});
  int calls = 0;
  data.OnDeleteError = [&](TDataSet&, EDatabaseError& e, TDataAction& action) {
    ++calls;
    EXPECT_EQ(e.Message(), "locked");
    action = TDataAction::daRetry;
  };
  data.Open();
  data.Delete();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Values(data), std::vector<int>({2}));
}

}  // namespace
