// The connection over the test driver library: loading, the connect sequence and its options,
// failures and their messages, the hour-glass, transactions, statements and the statement limit.
#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "tests/db/sql/fake_driver_fixture.h"
#include "tests/support/thrown_message.h"

namespace {

using SqlConnection = FakeDriverTest;

// The whole call sequence is compared in order, so any option moved after connect, or any query
// moved before it, fails here.
TEST_F(SqlConnection, ConnectPassesTheStoredParametersAsOptionsInOrder) {
  connection_.Open();
  ASSERT_TRUE(connection_.Connected());
  const std::vector<std::string> expected = {
      "entry GDS32.DLL|",
      "getSQLConnection",
      "setTextOption 3 RoleName",  // role
      "setOption 4 1",             // wait on locks
      "setOption 5 0",             // commit retain
      "setOption 6 0",             // isolation: read committed
      "setOption 16 3",            // dialect
      // Location trimmed, user and password as typed.
      "connect /srv/erp/datos/01/talvora.fdb| sysdba| typed ",
      "getOption 14",
      "getSQLMetaData",
      "setTextOption 1 sysdba",
      "getOption 11",
      "setOption 2 -1",
      "getOption 5",
      "getOption 15",
  };
  // The user appears twice: once as typed in connect, and once trimmed as the text of option 1
  // after the metadata is fetched.
  EXPECT_EQ(Log(), expected);
}

// Each parameter is written with odd spacing or case to check that it is recognized and mapped to
// its own option.
TEST_F(SqlConnection, EveryOptionOfTheParameterListWithItsValue) {
  connection_.Params().Clear();
  // The values are trimmed, and only the first '=' splits a line, so " x=y " reaches the driver as
  // "x=y". "TRUE" and "True" count as true, but "yes" gives 0. A blank ServerCharSet sends no
  // option at all.
  for (const char* line :
       {"hostname= db1 ", "ROLENAME=r", "WaitOnLocks=false", "CommitRetain= true ",
        "AutoCommit=TRUE", "BlockingMode=yes", "ServerCharSet=  ", "SqlDialect= 1 ",
        "Interbase TransIsolation=RepeatableRead", "OS Authentication=True", "Server Port= 3051",
        "Multiple Transaction=True", "Trim Char=True", "Custom String= x=y ",
        "Connection Timeout=30", "Database=d", "User_Name=", "Password=p"})
    connection_.Params().Add(line);
  connection_.Open();
  const std::vector<std::string> expected = {
      "setTextOption 10 db1", "setTextOption 3 r",     "setOption 4 0",  "setOption 5 1",
      "setOption 0 1",        "setOption 1 0",         "setOption 6 1",  "setOption 16 1",
      "setOption 20 1",       "setTextOption 23 3051", "setOption 22 1", "setOption 25 1",
      "setTextOption 31 x=y", "setOption 32 30",       "setOption 2 -1",
  };
  std::vector<std::string> options = LogLines("set");
  EXPECT_EQ(options, expected);  // no schema name for an empty user
  // RepeatableRead sets option 6 to 1 and also lands in the transaction descriptor the connection
  // keeps.
  EXPECT_EQ(connection_.TransactionDesc().IsolationLevel, 1);
}

// Each failure happens before any connection exists. The message names the stored library, the
// entry point, or VendorLib, trimmed.
TEST_F(SqlConnection, LoadFailuresNameTheStoredLibraryOrEntryPoint) {
  struct Case {
    const char* library;
    const char* function;
    bool entryFails;
    const char* expected;
  };
  const Case cases[] = {
      {" dbexpint-missing.dll ", "getSQLDriverINTERBASE", false,
       "Unable to Load dbexpint-missing.dll"},
      {FAKE_DRIVER_PATH, " getSQLDriverNONE ", false, "Unable to Find Procedure getSQLDriverNONE"},
      {FAKE_DRIVER_PATH, "getSQLDriverINTERBASE", true, "Unable to Load GDS32.DLL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TSQLConnection connection;
    connection.LibraryName = c.library;
    connection.GetDriverFunc = c.function;
    connection.VendorLib = "GDS32.DLL";
    // Arming the "entry" call lets the driver library itself load, so the failure falls on the
    // client library it tries to enter.
    if (c.entryFails) fail_("entry", 22, "client library missing");
    std::vector<bool> cursor;
    connection.SetWaitCursorHook([&](bool busy) { cursor.push_back(busy); });
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { connection.Open(); }), c.expected);
    EXPECT_FALSE(connection.Connected());
    // Even when Open throws, the busy cursor is shown and then hidden, once each.
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
  }
}

// The code goes in the message as four-digit hex: 21 is 0x0015. With driver text, a generic line
// and the server text follow it. Code 12 with no text gives only its own wording, and code 300
// gives only the server text.
TEST_F(SqlConnection, FailedConnectStepsComposeTheirMessageAndLeaveTheConnectionClosed) {
  struct Case {
    const char* operation;
    int code;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"connect", 21, "Your user name and password are not defined.",
       "dbExpress Error: [0x0015]: Connection failed\r\nSQL Server Error: Your user name and "
       "password are not defined."},
      {"connect", 12, "", "dbExpress Error: [0x000C] Invalid Username/Password"},
      // The driver fails before any connection object exists: no text to ask for.
      {"getSQLConnection", 2, "ignored",
       "dbExpress Error: [0x0002]: Insufficient Memory for "
       "Operation"},
      {"getSQLMetaData", 300, "no metadata", "SQL Server Error: no metadata"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // The same fixture's connection is reused across cases, so each case also checks that the
    // previous failure left nothing open.
    fail_(c.operation, c.code, c.text);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { connection_.Open(); }), c.expected);
    EXPECT_FALSE(connection_.Connected());
    EXPECT_EQ(connection_.LastErrorMessage(), c.expected);
  }
  // A later failure with nothing to say repeats the connection's previous message.
  fail_("connect", 18, "");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { connection_.Open(); }),
            "SQL Server Error: no metadata");
  // The armed failure is spent by the Open that met it, so this Open goes through.
  connection_.Open();
  EXPECT_TRUE(connection_.Connected());
}

TEST_F(SqlConnection, WaitCursorAroundLoadingAndConnectingOnly) {
  std::vector<bool> cursor;
  connection_.SetWaitCursorHook([&](bool busy) { cursor.push_back(busy); });
  fail_("connect", 21, "refused");
  EXPECT_THROW(connection_.Open(), EDatabaseError);
  EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
  connection_.Open();
  // Only the two Opens that reached the driver, the refused one and the one that succeeded, toggle
  // the cursor and log a connect.
  connection_.Open();  // already open: no second connect
  EXPECT_EQ(cursor, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(LogLines("connect").size(), 2u);
}

TEST_F(SqlConnection, TransactionsPassTheDescriptorAndGuardTheirOrder) {
  connection_.Params().SetValue("Interbase TransIsolation", "DirtyRead");
  // With nothing open, Commit and Rollback refuse before reaching the driver.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { connection_.Commit(); }),
            "There is no active transaction");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { connection_.Rollback(); }),
            "There is no active transaction");
  connection_.StartTransaction();  // opens on demand
  EXPECT_TRUE(connection_.InTransaction());
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { connection_.StartTransaction(); }),
            "A transaction is already active");
  connection_.Commit();
  connection_.StartTransaction();
  connection_.Rollback();
  EXPECT_FALSE(connection_.InTransaction());
  const std::vector<std::string> expected = {"beginTransaction 1 0 2 0", "commit 1 0 2 0",
                                             "beginTransaction 1 0 2 0", "rollback 1 0 2 0"};
  // LogLines collects one call kind at a time, so the lines are sorted on both sides and only the
  // set of calls, each carrying the same descriptor, is compared.
  std::vector<std::string> calls = LogLines("beginTransaction");
  for (const auto& line : LogLines("commit")) calls.push_back(line);
  for (const auto& line : LogLines("rollback")) calls.push_back(line);
  std::sort(calls.begin(), calls.end());
  std::vector<std::string> sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(calls, sorted);
}

TEST_F(SqlConnection, TransactionFailuresAndUnsupportedTransactions) {
  // "Not supported" from the driver is no failure.
  fail_("beginTransaction", 5, "");
  // Code 5 on beginTransaction is taken as "not supported", so StartTransaction returns without an
  // error; the Commit after it still goes to the driver.
  connection_.StartTransaction();
  fail_("commit", 0x101, "lock conflict on no wait transaction");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { connection_.Commit(); }),
            "SQL Server Error: lock conflict on no wait transaction");

  // A driver without transactions: the calls are skipped altogether.
  TSQLConnection other;
  other.LibraryName = FAKE_DRIVER_PATH;
  other.GetDriverFunc = "getSQLDriverINTERBASE";
  other.VendorLib = "GDS32.DLL";
  // This option is held by the library shared by both connections, so it switches transactions off
  // for other as well.
  setIntOption_(MetaDataOption::SupportsTransaction, 0);
  const std::size_t before = LogLines("beginTransaction").size();
  other.StartTransaction();
  other.Commit();
  EXPECT_EQ(LogLines("beginTransaction").size(), before);
}

// A save's rows after the one that met the lost link must not run on a new link outside the
// save's transaction: the connection stays as it is until the save ends the transaction.
TEST_F(SqlConnection, ATransactionLostWithTheLinkEndsWithoutTheDriverBeforeAnyReconnect) {
  connection_.StartTransaction();
  fail_("execute", kSqlLinkLost, "Error reading data from the connection.");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { connection_.ExecuteDirect("delete from T"); }),
            "SQL Server Error: Error reading data from the connection.");
  EXPECT_FALSE(connection_.Connected());
  // With the transaction still open, this statement neither throws nor reconnects, as the connect
  // count after the rollback shows.
  connection_.ExecuteDirect("delete from T");
  EXPECT_TRUE(connection_.InTransaction());
  // The rollback only clears the connection's own transaction state; no rollback reaches the
  // driver, whose link is gone.
  connection_.Rollback();
  EXPECT_FALSE(connection_.InTransaction());
  EXPECT_EQ(LogLines("rollback").size(), 0u);
  EXPECT_EQ(LogLines("connect").size(), 1u);
  // Only once no transaction remains does a statement drop the dead link and connect again.
  connection_.ExecuteDirect("delete from T");
  EXPECT_EQ(LogLines("disconnect").size(), 1u);
  EXPECT_EQ(LogLines("connect").size(), 2u);
}

TEST_F(SqlConnection, StatementsReturnRowsAffectedAndComposeFailures) {
  setRowsAffected_(3);
  EXPECT_EQ(connection_.ExecuteDirect("delete from AJUSTE_CIERRE"), 3);
  std::vector<SQLParamValue> params(2);
  params[0].type = SqlType::Int32;
  // Four bytes, low byte first, holding a 32-bit 7.
  params[0].bytes = {7, 0, 0, 0};
  params[0].isNull = false;
  params[1].type = SqlType::Text;
  EXPECT_EQ(connection_.Execute("update T set A = ? where B = ?", params), 3);
  const std::vector<std::string> expected = {"setParameter 1 1 6 0 4 0 0",
                                             "setParameter 2 1 1 0 0 0 0 null"};
  EXPECT_EQ(LogLines("setParameter"), expected);
  // The rows-at-a-time option is set once before each of the two prepares.
  EXPECT_EQ(LogLines("setOption 0 ").size(), 2u);  // rows at a time, before each prepare

  fail_("execute", 0x101, "violation of PRIMARY or UNIQUE KEY constraint \"PK\" on table \"T\"");
  EXPECT_EQ(
      MessageOf<EDatabaseError>([&] { connection_.ExecuteDirect("insert into T values (1)"); }),
      "SQL Server Error: violation of PRIMARY or UNIQUE KEY constraint \"PK\" on table "
      "\"T\"");
  // Three commands were made, two that succeeded and the one whose execute failed, and each is
  // closed.
  EXPECT_EQ(LogLines("close command").size(), 3u);  // every command released
}

TEST_F(SqlConnection, SecondConnectionOnceTheStatementLimitIsReached) {
  setIntOption_(ConnectionOption::MaxStatements, 1);
  connection_.Open();
  // The driver's statement limit is read when the connection opens.
  EXPECT_EQ(connection_.MaxStmtsPerConn(), 1);
  auto first = connection_.NewCommand();
  connection_.NoteSelectPrepared();
  auto second = connection_.NewCommand();  // limit reached: from a second connection
  auto third = connection_.NewCommand();   // nothing prepared since: the first again
  connection_.NoteSelectPrepared();
  connection_.StartTransaction();
  auto fourth = connection_.NewCommand();  // in a transaction: always the first
  const std::vector<std::string> expected = {
      "getSQLCommand from connection 1", "getSQLCommand from connection 2",
      "getSQLCommand from connection 1", "getSQLCommand from connection 1"};
  EXPECT_EQ(LogLines("getSQLCommand"), expected);
  EXPECT_EQ(LogLines("connect").size(), 2u);
  fourth.reset();
  third.reset();
  second.reset();
  first.reset();
  connection_.Close();
  // Close disconnects both the first connection and the second one opened for the statement limit.
  EXPECT_EQ(LogLines("disconnect").size(), 2u);
}

TEST_F(SqlConnection, LocaleBlobAndRowsetSizesFromTheParameters) {
  struct Case {
    std::vector<std::string> lines;
    std::int64_t locale;
    int blobSize;
    int rowsetSize;
  };
  // LocaleCode is read as hex: "0c0A" gives 0x0C0A. Text that is not hex gives 0. BlobSize is
  // trimmed. When absent, the sizes default to -1 and 20.
  const Case cases[] = {
      {{"LocaleCode=0000", "BlobSize=-1"}, 0, -1, 20},
      {{"LocaleCode=0c0A", "BlobSize= 64 ", "RowsetSize=50"}, 0x0C0A, 64, 50},
      {{"LocaleCode=zz"}, 0, -1, 20},
      {{}, 0, -1, 20},
  };
  for (const Case& c : cases) {
    // The parameters are cleared for each case, so no value carries over from the one before.
    connection_.Params().Clear();
    for (const auto& line : c.lines) connection_.Params().Add(line);
    EXPECT_EQ(connection_.LocaleCode(), c.locale);
    EXPECT_EQ(connection_.BlobSize(), c.blobSize);
    EXPECT_EQ(connection_.RowsetSize(), c.rowsetSize);
  }
}

TEST_F(SqlConnection, QuotesObjectNamesThroughTheDriver) {
  EXPECT_EQ(connection_.QuotedObjectName("AJUSTE_CIERRE"), "\"AJUSTE_CIERRE\"");
  // The name is handed to the driver as option 26, and the quoted form is read back once through
  // option 30.
  EXPECT_EQ(LogLines("setTextOption 26").front(), "setTextOption 26 AJUSTE_CIERRE");
  EXPECT_EQ(LogLines("getOption 30").size(), 1u);
}

}  // namespace

TEST_F(SqlConnection, AKeptStatementIsPreparedOncePerTextWithinATransaction) {
  enum class Do { kExecute, kFailingPrepare, kStart, kCommit, kRelease };
  struct Step {
    const char* what;
    Do action;
    const char* sql;
    std::size_t prepares;  // logged so far
    std::size_t closes;    // commands released so far
  };
  // Trace: outside a transaction each execute prepares and closes its own command. Inside one,
  // repeating the text reuses the kept command; new text closes it and prepares again. The failed
  // prepare closes both the kept "update A" command and its own, 4 to 6 closes. Commit closes
  // nothing; the next transaction's first execute closes the old command.
  const Step steps[] = {
      {"outside a transaction nothing is kept", Do::kExecute, "update A", 1, 1},
      {"so the same text is prepared again", Do::kExecute, "update A", 2, 2},
      {"the transaction's first row", Do::kStart, "", 2, 2},
      {"", Do::kExecute, "update A", 3, 2},
      {"the same text runs again", Do::kExecute, "update A", 3, 2},
      {"another text replaces it", Do::kExecute, "update B", 4, 3},
      {"", Do::kExecute, "update A", 5, 4},
      {"a failed prepare keeps nothing", Do::kFailingPrepare, "update C", 6, 6},
      {"and is tried again", Do::kExecute, "update C", 7, 6},
      {"", Do::kCommit, "", 7, 6},
      {"a later transaction prepares anew", Do::kStart, "", 7, 6},
      {"", Do::kExecute, "update C", 8, 7},
      {"", Do::kRelease, "", 8, 8},
  };
  // The kept statement lives across transactions and is only released by Release or by a later
  // execute.
  SQLKeptStatement kept;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.what) + " " + step.sql);
    switch (step.action) {
      case Do::kExecute:
        connection_.Execute(step.sql, {}, kept);
        break;
      case Do::kFailingPrepare:
        fail_("prepare", 0x101, "Token unknown");
        EXPECT_THROW(connection_.Execute(step.sql, {}, kept), EDatabaseError);
        break;
      case Do::kStart:
        connection_.StartTransaction();
        break;
      case Do::kCommit:
        connection_.Commit();
        break;
      case Do::kRelease:
        kept.Release();
        break;
    }
    EXPECT_EQ(LogLines("prepare").size(), step.prepares);
    EXPECT_EQ(LogLines("close command").size(), step.closes);
  }
  // Eight executes: two outside the transaction and six inside; the failed prepare never executes.
  EXPECT_EQ(LogLines("execute").size(), 8u);
}
