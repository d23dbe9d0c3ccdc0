// The SQL resolver through a provider, on the test driver library: the transaction a save starts
// and ends, the walk with its error limit and the update-error answers, the rows affected, the
// results packet, and the failures that end a save as a whole.
#include "data/resolver/sql_resolver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/provider/dataset_provider.h"
#include "data/resolver/packet_dataset.h"
#include "db/dataset/fields.h"
#include "db/sql/sql_dataset.h"
#include "tests/data/resolver/resolver_test_util.h"
#include "tests/db/sql/fake_driver_fixture.h"
#include "tests/support/thrown_message.h"

namespace {

using resolvertest::DeltaBuilder;
using resolvertest::Failure;
using resolvertest::ReadResults;

// Messages for a row that matched no row and for one that matched more than one; the cases below
// expect them in their failures.
constexpr char kNotFound[] = "Record not found or changed by another user";
constexpr char kTooMany[] = "Update affected more than 1 record.";

// Fixture: TAjuste on the fake driver's connection, saved through PAjuste. The connection's
// statement trace appends each statement's text to sent_ and ignores its parameters.
class SqlResolver : public FakeDriverTest {
 protected:
  SqlResolver() {
    table_.SetName("TAjuste");
    table_.SetSQLConnection(&connection_);
    table_.SetTableName("AJUSTE_CIERRE");
    provider_.SetName("PAjuste");
    provider_.SetDataSet(&table_);
    connection_.SetStatementTrace(
        [this](std::string_view sql, std::span<const SQLParamValue>) { sent_.emplace_back(sql); });
  }
  // Detaches the table in the derived destructor, which runs before the base fixture and its
  // connection are torn down.
  ~SqlResolver() override { table_.SetSQLConnection(nullptr); }

  // Result of one save: errorCount starts at -1 so a count that was never written shows, and
  // results stays empty when ApplyUpdates returns no packet.
  struct Outcome {
    std::int32_t errorCount = -1;
    std::optional<engine::DSPacket> results;
  };
  // Each save gets a fresh TOwnerData, so no owner value carries over between saves.
  Outcome Save(const engine::DSPacket& delta, std::int32_t maxErrors) {
    Outcome o;
    TOwnerData owner;
    o.results = provider_.ApplyUpdates(delta, maxErrors, o.errorCount, owner);
    return o;
  }
  // The transaction calls the driver received, without their descriptors.
  std::vector<std::string> Transactions() const {
    // A log line counts when it starts with one of the three call names; the rest of the line is
    // dropped and the order is kept.
    std::vector<std::string> out;
    for (const std::string& line : Log()) {
      for (const char* call : {"beginTransaction", "commit", "rollback"}) {
        if (line.rfind(call, 0) == 0) out.push_back(call);
      }
    }
    return out;
  }

  TSQLTable table_;
  TDataSetProvider provider_;
  std::vector<std::string> sent_;
};

// Delta rows 1 to 3 are inserts, and c.affected scripts the row count each insert reports in turn.
// The rest of each case gives the expected error count, statements, transaction calls and results.
TEST_F(SqlResolver, TheErrorLimitTheAnswersAndTheRowsAffectedDecideTheSave) {
  // Three inserted rows (delta rows 1, 2, 3); each case scripts the rows each statement affects.
  struct Case {
    const char* name;
    std::int32_t maxErrors;
    std::optional<TResolverResponse> answer;  // none: no OnUpdateError attached
    bool outerTransaction;
    std::vector<int> affected;
    std::int32_t errorCount;
    std::size_t sent;
    std::vector<std::string> transactions;
    std::optional<std::vector<Failure>> failures;  // none: null results
    std::int64_t appliedThrough;
  };
  const std::vector<std::string> kCommitted = {"beginTransaction", "commit"};
  const std::vector<std::string> kRolledBack = {"beginTransaction", "rollback"};
  // Worked case, limit 1 with {0, 0, 1}: row 1 matches nothing and is the first error, within the
  // limit. Row 2 is the second, over the limit, so the walk stops after two statements, rolls back
  // and reports errorCount 2. A count over 1 ends the save with a rollback whatever the handler
  // answers, and every case without failures expects no results packet.
  const Case cases[] = {
      {"every row written", 0, {}, false, {1, 1, 1}, 0, 3, kCommitted, {}, 0},
      {"limit 0: the first failure ends and undoes the save",
       0,
       {},
       false,
       {1, 0, 1},
       1,
       2,
       kRolledBack,
       std::vector<Failure>{{2, 2, kNotFound}},
       0},
      {"no limit, no handler: skipped and gone on",
       -1,
       {},
       false,
       {1, 0, 1},
       1,
       3,
       kCommitted,
       std::vector<Failure>{{2, 1, kNotFound}},
       3},
      {"no limit, the handler aborts: kept up to the failure",
       -1,
       TResolverResponse::rrAbort,
       false,
       {1, 0, 1},
       1,
       2,
       kCommitted,
       std::vector<Failure>{{2, 2, kNotFound}},
       2},
      {"limit 1: the second failure aborts and undoes",
       1,
       {},
       false,
       {0, 0, 1},
       2,
       2,
       kRolledBack,
       std::vector<Failure>{{1, 1, kNotFound}, {2, 2, kNotFound}},
       0},
      {"limit 1: one failure is allowed",
       1,
       {},
       false,
       {0, 1, 1},
       1,
       3,
       kCommitted,
       std::vector<Failure>{{1, 1, kNotFound}},
       3},
      {"an ignored failure counts as done",
       0,
       TResolverResponse::rrIgnore,
       false,
       {1, 0, 1},
       0,
       3,
       kCommitted,
       {},
       0},
      {"several rows changed: undone at once, whatever the answer",
       -1,
       TResolverResponse::rrSkip,
       false,
       {1, 2, 1},
       1,
       2,
       kRolledBack,
       std::vector<Failure>{{2, 2, kTooMany}},
       0},
      {"several rows changed, ignored: still undone and stopped",
       -1,
       TResolverResponse::rrIgnore,
       false,
       {2, 1, 1},
       1,
       1,
       kRolledBack,
       std::vector<Failure>{{1, 2, kTooMany}},
       0},
      {"an open transaction is left open",
       0,
       {},
       true,
       {1, 0, 1},
       1,
       2,
       {"beginTransaction"},
       std::vector<Failure>{{2, 2, kNotFound}},
       2},
      {"an open transaction is rolled back by several rows changed",
       0,
       {},
       true,
       {1, 3, 1},
       1,
       2,
       kRolledBack,
       std::vector<Failure>{{2, 2, kTooMany}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a reset driver with transactions supported, a closed connection and an
    // empty sent_.
    reset_();
    setIntOption_(MetaDataOption::SupportsTransaction, 1);
    connection_.Close();
    sent_.clear();
    // One count is queued per statement and consumed in the order the rows are written.
    for (int rows : c.affected) queueRowsAffected_(rows);
    // Cleared each time so an earlier case's handler does not answer for this one.
    provider_.OnUpdateError = nullptr;
    if (c.answer) {
      provider_.OnUpdateError = [&](TDataSetProvider*, TDataSet*, EUpdateError&, TUpdateKind,
                                    TResolverResponse& response) { response = *c.answer; };
    }
    // Starts the caller's own transaction, which the save leaves uncommitted; only a count over 1
    // rolls it back.
    if (c.outerTransaction) connection_.StartTransaction();
    const Outcome o = Save(DeltaBuilder(0).Insert(11).Insert(12).Insert(13).Packet(), c.maxErrors);
    EXPECT_EQ(o.errorCount, c.errorCount);
    EXPECT_EQ(sent_.size(), c.sent);
    EXPECT_EQ(Transactions(), c.transactions);
    // The connection is still in a transaction only when the caller opened one and the save added
    // no commit or rollback.
    EXPECT_EQ(connection_.InTransaction(), c.outerTransaction && c.transactions.size() == 1);
    ASSERT_EQ(o.results.has_value(), c.failures.has_value());
    if (o.results) {
      const resolvertest::Results r = ReadResults(*o.results);
      EXPECT_EQ(r.failures, *c.failures);
      EXPECT_EQ(r.appliedThrough, c.appliedThrough);
    }
    // Rolls back any transaction left open, so the next case starts without one.
    if (connection_.InTransaction()) connection_.Rollback();
  }
}

// The handler sees the provider as sender and a change-set dataset rather than the table. It also
// gets the driver's text prefixed with the error kind, error code 1, the modify kind and rrAbort
// as the default answer.
TEST_F(SqlResolver, TheUpdateErrorEventSeesTheProviderTheRowAndTheRawText) {
  setRowsAffected_(1);
  // Every execute fails with this server error, so the one modified row fails.
  fail_("execute", kSqlServerError,
        "violation of PRIMARY or UNIQUE KEY constraint \"PK_AJUSTE\" on table \"AJUSTE_CIERRE\"");
  int calls = 0;
  provider_.OnUpdateError = [&](TDataSetProvider* sender, TDataSet* dataSet, EUpdateError& e,
                                TUpdateKind kind, TResolverResponse& response) {
    ++calls;
    EXPECT_EQ(sender, &provider_);
    ASSERT_NE(dataSet, nullptr);
    EXPECT_NE(dataSet, &table_);
    EXPECT_EQ(e.Message(),
              "SQL Server Error: violation of PRIMARY or UNIQUE KEY constraint \"PK_AJUSTE\" on "
              "table \"AJUSTE_CIERRE\"");
    EXPECT_EQ(e.Context(), "");
    EXPECT_EQ(e.ErrorCode(), 1);
    EXPECT_EQ(e.PreviousError(), 0);
    EXPECT_TRUE(e.Original() != nullptr);
    EXPECT_EQ(kind, TUpdateKind::ukModify);
    EXPECT_EQ(response, TResolverResponse::rrAbort);
    // The change set stands on the failing row, with its values before and after.
    auto* delta = dynamic_cast<TPacketDataSet*>(dataSet);
    ASSERT_NE(delta, nullptr);
    EXPECT_EQ(delta->FieldByName("AJCI_ID").AsInteger(), 2);
    EXPECT_EQ(delta->FieldByName("AJCI_FACTOR").AsString(), "0.9");
    TFieldData old;
    ASSERT_TRUE(delta->OldData(delta->FieldByName("AJCI_FACTOR"), old));
    // OldData returns raw bytes; for this decimal column they are a TBcd, printed back as the
    // value before the change.
    EXPECT_EQ(BcdToStr(*reinterpret_cast<const TBcd*>(old.Data), '.'), "0.8");
    // The rate was not touched, so its new value reports kUnchanged instead of data.
    EXPECT_EQ(delta->NewData(delta->FieldByName("AJCI_PORC"), old),
              TPacketDataSet::TNewValue::kUnchanged);
    // A skip beyond the limit is recorded as an abort.
    response = TResolverResponse::rrSkip;
  };
  // Limit 0: the single failure is over the limit, so it is counted once and written to the
  // results.
  const Outcome o = Save(DeltaBuilder(2).SetFactor(2, "0.9").Packet(), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(o.errorCount, 1);
  ASSERT_TRUE(o.results.has_value());
  EXPECT_EQ(ReadResults(*o.results).failures,
            (std::vector<Failure>{{2, 2,
                                   "SQL Server Error: violation of PRIMARY or UNIQUE KEY "
                                   "constraint \"PK_AJUSTE\" on table \"AJUSTE_CIERRE\""}}));
}

// With one kind of change disabled, only the row of that kind fails, with its own message; the
// other two rows still send a statement each.
TEST_F(SqlResolver, RowsTheProviderDisallowsFailWithoutAStatement) {
  struct Case {
    TProviderOptions options;
    const char* message;
  };
  const Case cases[] = {{poDisableEdits, "Modifications are not allowed"},
                        {poDisableInserts, "Inserts are not allowed"},
                        {poDisableDeletes, "Deletes are not allowed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    sent_.clear();
    setRowsAffected_(1);
    provider_.SetOptions(c.options);
    std::vector<std::string> messages;
    provider_.OnUpdateError = [&](TDataSetProvider*, TDataSet*, EUpdateError& e, TUpdateKind,
                                  TResolverResponse&) { messages.push_back(e.Message()); };
    // The delta holds one modification, one insert and one deletion, and -1 lets the save go on
    // after the refused row.
    const Outcome o = Save(DeltaBuilder(3).SetFactor(1, "0.9").Insert(9).Remove(3).Packet(), -1);
    EXPECT_EQ(o.errorCount, 1);
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    EXPECT_EQ(sent_.size(), 2u);
  }
}

// The trace throws an int, so the statement fails with no exception object. The row still fails,
// and the handler gets an EDatabaseError whose text and original both carry the mapping message.
TEST_F(SqlResolver, AFailureWithoutAnExceptionObjectIsAnErrorMappingFailure) {
  connection_.SetStatementTrace([](std::string_view, std::span<const SQLParamValue>) { throw 7; });
  std::string message;
  provider_.OnUpdateError = [&](TDataSetProvider*, TDataSet*, EUpdateError& e, TUpdateKind,
                                TResolverResponse&) {
    message = e.Message();
    try {
      std::rethrow_exception(e.Original());
    } catch (const EDatabaseError& original) {
      EXPECT_EQ(original.Message(), "SQL Error: Error mapping failed");
    }
  };
  // Limit 0 ends the save at the one deletion, which is counted once.
  EXPECT_EQ(Save(DeltaBuilder(1).Remove(1).Packet(), 0).errorCount, 1);
  EXPECT_EQ(message, "SQL Error: Error mapping failed");
}

// Each case ends the save with an exception rather than a row failure, and none leaves a
// transaction open. A missing DataSet fails before any transaction; the others roll back the
// transaction they began.
TEST_F(SqlResolver, FailuresOutsideTheRowsEndTheSaveAfterItsTransaction) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<engine::DSPacket()> delta;
    const char* message;
    std::vector<std::string> transactions;
    std::size_t sent;
  };
  const auto oneModified = [] { return DeltaBuilder(2).SetFactor(2, "0.9").Packet(); };
  // Builds an arrange step where every statement matches no row and the handler answers r, to show
  // answers the resolver refuses.
  const auto answer = [this](TResolverResponse r) {
    return [this, r] {
      setRowsAffected_(0);
      provider_.OnUpdateError = [r](TDataSetProvider*, TDataSet*, EUpdateError&, TUpdateKind,
                                    TResolverResponse& response) { response = r; };
    };
  };
  // rrMerge on an inserted row and rrApply after only the failed update are both refused as
  // Invalid response; a failing commit is followed by a rollback.
  const Case cases[] = {
      {"no DataSet",
       [this] { provider_.SetDataSet(nullptr); },
       oneModified,
       "Missing DataSet property",
       {},
       0},
      {"a read-only provider",
       [this] { provider_.SetOptions(poReadOnly); },
       oneModified,
       "Cannot apply updates to a ReadOnly provider",
       {"beginTransaction", "rollback"},
       0},
      {"a damaged delta",
       [] {},
       [] {
         // The valid packet's bytes are cut to half, so reading the delta fails after the
         // transaction has begun.
         const engine::DSPacket good = DeltaBuilder(2).SetFactor(2, "0.9").Packet();
         std::vector<std::uint8_t> bytes(good.bytes().begin(), good.bytes().end());
         bytes.resize(bytes.size() / 2);
         return engine::DSPacket::FromBytes(bytes);
       },
       "",
       {"beginTransaction", "rollback"},
       0},
      {"merging an inserted row",
       answer(TResolverResponse::rrMerge),
       [] { return DeltaBuilder(0).Insert(5).Packet(); },
       "Invalid response",
       {"beginTransaction", "rollback"},
       1},
      {"applying without the server's values",
       answer(TResolverResponse::rrApply),
       oneModified,
       "Invalid response",
       {"beginTransaction", "rollback"},
       1},
      {"a failed commit",
       [this] { fail_("commit", kSqlServerError, "disk full"); },
       oneModified,
       "SQL Server Error: disk full",
       {"beginTransaction", "commit", "rollback"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_();
    setIntOption_(MetaDataOption::SupportsTransaction, 1);
    // Every statement matches one row unless the case's arrange step says otherwise.
    setRowsAffected_(1);
    connection_.Close();
    sent_.clear();
    // DataSet and options are restored in case an earlier case removed or changed them.
    provider_.SetDataSet(&table_);
    provider_.SetOptions(0);
    provider_.OnUpdateError = nullptr;
    c.arrange();
    const engine::DSPacket delta = c.delta();
    // MessageOf returns the thrown message, or kNothingRaised when the save throws nothing.
    const std::string message = MessageOf([&] { Save(delta, -1); });
    // An empty expected message accepts any text, as long as something was thrown.
    if (*c.message != '\0') {
      EXPECT_EQ(message, c.message);
    } else {
      EXPECT_NE(message, kNothingRaised);
    }
    EXPECT_EQ(Transactions(), c.transactions);
    EXPECT_EQ(sent_.size(), c.sent);
    EXPECT_FALSE(connection_.InTransaction());
  }
}

// BeforeApplyUpdates runs first and may replace the caller's owner data. AfterApplyUpdates sees
// that value, but only when the save goes through. The statement words go into the same list,
// which shows the order.
TEST_F(SqlResolver, TheApplyEventsSurroundASaveThatGoesThrough) {
  struct Case {
    const char* name;
    TProviderOptions options;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"written", 0, {"before", "update", "after"}},
      {"failed as a whole", poReadOnly, {"before"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setRowsAffected_(1);
    provider_.SetOptions(c.options);
    std::vector<std::string> calls;
    // Replaces the fixture's trace for the rest of this test and writes into the local calls list.
    connection_.SetStatementTrace([&](std::string_view sql, std::span<const SQLParamValue>) {
      calls.push_back(std::string(sql.substr(0, sql.find(' '))));
    });
    provider_.BeforeApplyUpdates = [&](TDataSetProvider& sender, TOwnerData& data) {
      EXPECT_EQ(&sender, &provider_);
      EXPECT_EQ(data, "caller");
      data = "seen";
      calls.push_back("before");
    };
    provider_.AfterApplyUpdates = [&](TDataSetProvider&, TOwnerData& data) {
      EXPECT_EQ(data, "seen");
      calls.push_back("after");
    };
    TOwnerData owner = "caller";
    std::int32_t errors = 0;
    try {
      provider_.ApplyUpdates(DeltaBuilder(1).SetFactor(1, "0.9").Packet(), 0, errors, owner);
    } catch (const EDatabaseError&) {
    }
    EXPECT_EQ(calls, c.calls);
  }
}

// The factory runs on the first save, and its resolver is reused after that. Switching
// ResolveToDataSet on and off drops the resolver, so the next save makes another.
TEST_F(SqlResolver, TheResolverIsMadeAtTheFirstSaveAndKeptUntilResolveToDataSetChanges) {
  int made = 0;
  provider_.SetResolverFactory([&](TDataSetProvider& p) {
    ++made;
    return CreateSQLResolver(p.Host());
  });
  setRowsAffected_(1);
  Save(DeltaBuilder(1).Remove(1).Packet(), 0);
  Save(DeltaBuilder(1).Remove(1).Packet(), 0);
  EXPECT_EQ(made, 1);
  provider_.SetResolveToDataSet(true);
  provider_.SetResolveToDataSet(false);
  Save(DeltaBuilder(1).Remove(1).Packet(), 0);
  EXPECT_EQ(made, 2);
  // Without a factory of its own, a provider resolving to its dataset has no resolver.
  provider_.SetResolverFactory(nullptr);
  provider_.SetResolveToDataSet(true);
  // The message is prefixed with the provider's name.
  EXPECT_EQ(MessageOf([&] { Save(DeltaBuilder(1).Remove(1).Packet(), 0); }),
            "PAjuste: No resolver is available to apply updates");
}

}  // namespace
