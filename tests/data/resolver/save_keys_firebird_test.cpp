// Saving through providers whose SQL dataset says more or less than TAjuste does: columns kept
// out of the statements, a key that lets the save read the server's values and try a row again,
// a query that names its table in lowercase, and a query that names no table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exceptions.h"
#include "db/dataset/fields.h"
#include "db/sql/sql_dataset.h"
#include "tests/data/resolver/window_save.h"

namespace {

using resolvertest::WindowSave;
using Rows = std::vector<std::string>;

// The one row every test starts from, id 1 with rate 19 and factor 0.8; Table() prints it back
// with its columns joined by spaces.
constexpr char kOneRow[] =
    "INSERT INTO AJUSTE_CIERRE VALUES (1, '2026-10-01', '2026-10-31', 19, 0.8);";

// TAjuste with persistent fields: AJCI_ID with `idFlags`, AJCI_FACTOR with `factorFlags`.
void GiveTAjusteFields(WindowSave& w, TProviderFlags idFlags, TProviderFlags factorFlags) {
  // Fields are added before Open in each test, so the table opens with these five; the other three
  // keep whatever provider flags a new field gets.
  TSQLTable& t = w.Module().TAjuste();
  t.AddField<TIntegerField>("AJCI_ID").SetProviderFlags(idFlags);
  t.AddField<TDateField>("AJCI_FECINI");
  t.AddField<TDateField>("AJCI_FECFIN");
  t.AddField<TFMTBCDField>("AJCI_PORC");
  t.AddField<TFMTBCDField>("AJCI_FACTOR").SetProviderFlags(factorFlags);
}

// The factor is the only changed column, but it carries only pfInWhere, so the update has no
// column to set. No statement is sent, ApplyUpdates reports 0 errors, the change leaves the log as
// applied, and the stored row keeps its 0.8.
TEST(SaveKeysFirebird, AModifiedRowWithNothingToWriteSendsNothingAndIsDone) {
  WindowSave w(kOneRow);
  GiveTAjusteFields(w, pfInUpdate | pfInWhere, pfInWhere);
  w.Open();
  w.SetFactor(1, "0.85");
  EXPECT_EQ(w.CAjuste().ApplyUpdates(0), 0);
  EXPECT_TRUE(w.SentStatements().empty());
  EXPECT_EQ(w.CAjuste().ChangeCount(), 0);
  EXPECT_EQ(w.Table(), Rows{"1 01/10/2026 31/10/2026 19 0.8"});
}

// With AJCI_ID marked pfInKey, a failed update is followed by a select of the server's row by that
// key, and the OnUpdateError answer decides what happens next.
TEST(SaveKeysFirebird, WithAKeyARowChangedElsewhereCanBeTriedAgain) {
  // The expected text of that select, byte for byte: every column of TAjuste, found by the key
  // alone, with CRLF line ends.
  constexpr char kSelect[] =
      "select \"AJCI_ID\", \"AJCI_FECINI\", \"AJCI_FECFIN\", \"AJCI_PORC\", \"AJCI_FACTOR\" from "
      "\"AJUSTE_CIERRE\"\r\nwhere\r\n \"AJCI_ID\" = ?\r\n";
  struct Case {
    const char* name;
    const char* elsewhere;  // what another user changed after the row was read
    TResolverResponse answer;
    std::vector<std::string> sent;  // first words of each statement
    const char* error;              // the save's failure, if it fails as a whole
    const char* table;
  };
  // First case: rrApply writes 0.85 over the other user's 0.75 with a second update. Second:
  // rrMerge goes through because only the rate changed elsewhere, so the row ends with rate 16 and
  // factor 0.85. Third: both sides changed the factor, so rrMerge is refused with Invalid
  // response, no second update is sent, and the server keeps 0.75.
  const Case cases[] = {
      {"apply over a changed factor",
       "AJCI_FACTOR = 0.75",
       TResolverResponse::rrApply,
       {"update", "select", "update"},
       "",
       "1 01/10/2026 31/10/2026 19 0.85"},
      {"merge with a changed rate",
       "AJCI_PORC = 16",
       TResolverResponse::rrMerge,
       {"update", "select", "update"},
       "",
       "1 01/10/2026 31/10/2026 16 0.85"},
      {"merge with a factor changed to something else",
       "AJCI_FACTOR = 0.75",
       TResolverResponse::rrMerge,
       {"update", "select"},
       "Invalid response",
       "1 01/10/2026 31/10/2026 19 0.75"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowSave w(kOneRow);
    // The factor also goes into the where clause, so another user's change to it makes the first
    // update match no row.
    GiveTAjusteFields(w, pfInUpdate | pfInWhere | pfInKey, pfInUpdate | pfInWhere);
    // Counts handler calls; every case expects exactly one.
    int calls = 0;
    w.PAjuste().OnUpdateError = [&](TDataSetProvider*, TDataSet*, EUpdateError& e, TUpdateKind,
                                    TResolverResponse& response) {
      ++calls;
      EXPECT_EQ(e.Message(), "Record not found or changed by another user");
      EXPECT_EQ(e.PreviousError(), 0);
      response = c.answer;
    };
    w.Open();
    // Changes the stored row after Open, so the copy the client read no longer matches it.
    w.AsOtherUser(std::string("update AJUSTE_CIERRE set ") + c.elsewhere);
    w.SetFactor(1, "0.85");
    // Taken before the save, to show that a save failing as a whole leaves the pending change
    // exactly as it was.
    const std::string delta = w.Delta();
    std::string error;
    // Only the third case throws; its EOleException message is compared with c.error, which is
    // empty for the cases that go through.
    try {
      EXPECT_EQ(w.CAjuste().ApplyUpdates(0), 0);
    } catch (const EOleException& e) {
      error = e.Message();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(calls, 1);
    std::vector<std::string> sent;
    // Keeps the first word of each sent statement, such as update or select, to compare with
    // c.sent.
    for (const auto& s : w.SentStatements()) sent.push_back(s.text.substr(0, s.text.find(' ')));
    EXPECT_EQ(sent, c.sent);
    // Every case sends at least the failing update and then the select, always second.
    ASSERT_GE(w.SentStatements().size(), 2u);
    EXPECT_EQ(w.SentStatements()[1].text, kSelect);
    EXPECT_EQ(w.Table(), Rows{c.table});
    // A case with an error message keeps its one pending change; the others clear it.
    EXPECT_EQ(w.CAjuste().ChangeCount(), *c.error ? 1 : 0);
    if (*c.error) {
      EXPECT_EQ(w.Delta(), delta);
    }
  }
}

// A failed row reaches OnReconcileError on the client; answering raRefresh drops the change and
// replaces the row with the server's values.
TEST(SaveKeysFirebird, AFailedRowCarriesTheServersValuesForARefresh) {
  WindowSave w(kOneRow);
  GiveTAjusteFields(w, pfInUpdate | pfInWhere | pfInKey, pfInUpdate | pfInWhere);
  // The handler gets the failing row as a dataset carrying the field's display label, the modify
  // kind, and raAbort as the starting action.
  w.CAjuste().OnReconcileError = [](TDataSet& rows, EReconcileError& e, TUpdateKind kind,
                                    TReconcileAction& action) {
    EXPECT_EQ(e.Message(), "Record not found or changed by another user");
    EXPECT_EQ(kind, TUpdateKind::ukModify);
    EXPECT_EQ(rows.FieldByName("AJCI_FACTOR").DisplayLabel(), "Factor");
    EXPECT_EQ(action, TReconcileAction::raAbort);
    action = TReconcileAction::raRefresh;
  };
  w.Open();
  w.AsOtherUser("update AJUSTE_CIERRE set AJCI_FACTOR = 0.75");
  w.SetFactor(1, "0.85");
  // ApplyUpdates still counts the one failure, yet after the refresh no change is pending.
  EXPECT_EQ(w.CAjuste().ApplyUpdates(0), 1);
  EXPECT_EQ(w.CAjuste().ChangeCount(), 0);
  // Moves to row 1 to read the factor the refresh brought from the server.
  w.Seek(1);
  EXPECT_EQ(w.CAjuste().FieldByName("AJCI_FACTOR").AsString(), "0.75");
}

// The lowercase name found in the query is written uppercase and quoted, so the delete reaches
// AJUSTE_CIERRE and removes row 2 only.
TEST(SaveKeysFirebird, AQueryNamingItsTableInLowercaseSavesToThatTable) {
  // Adds row 2 with only its id; this is the row the query below selects.
  WindowSave w(kOneRow + std::string("INSERT INTO AJUSTE_CIERRE (AJCI_ID) VALUES (2);"));
  TClientDataSet& rows = w.Module().CRepArticulos();
  rows.SetCommandText("select ajci_id from ajuste_cierre where ajci_id = 2");
  rows.Open();
  rows.Delete();
  EXPECT_EQ(rows.ApplyUpdates(0), 0);
  ASSERT_EQ(w.SentStatements().size(), 1u);
  // rfind from position 0 is a prefix check; the full statement is printed on failure.
  EXPECT_EQ(w.SentStatements()[0].text.rfind("delete from \"AJUSTE_CIERRE\"", 0), 0u)
      << w.SentStatements()[0].text;
  EXPECT_EQ(w.Table(), Rows{"1 01/10/2026 31/10/2026 19 0.8"});
}

// The query reads a derived table, so no table name is found and each row fails in the provider
// before any statement is sent.
TEST(SaveKeysFirebird, AQueryThatNamesNoTableCannotSaveARow) {
  WindowSave w(kOneRow + std::string("INSERT INTO AJUSTE_CIERRE (AJCI_ID) VALUES (2);"));
  TClientDataSet& rows = w.Module().CRepArticulos();
  std::vector<std::string> messages;
  w.Module().PRepArticulos().OnUpdateError = [&](TDataSetProvider*, TDataSet*, EUpdateError& e,
                                                 TUpdateKind, TResolverResponse&) {
    messages.push_back(e.Message());
  };
  rows.SetCommandText("select * from (select AJCI_ID from AJUSTE_CIERRE)");
  rows.Open();
  // The query returns both rows, so two deletes mark both.
  rows.Delete();
  rows.Delete();
  // A limit of -1 lets both failures be reported, one message each, and ApplyUpdates returns 2.
  EXPECT_EQ(rows.ApplyUpdates(-1), 2);
  EXPECT_EQ(messages, Rows(2, "Unable to resolve records.  Table name not found."));
  EXPECT_TRUE(w.SentStatements().empty());
  // Both deletes stay pending, and both rows remain on the server.
  EXPECT_EQ(rows.ChangeCount(), 2);
  EXPECT_EQ(w.Table().size(), 2u);
}

}  // namespace
