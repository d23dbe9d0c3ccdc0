// Transactions through the driver: statements outside a transaction commit on their own (a
// selectable procedure too, when its caller reaches the end of rows fetched ahead), explicit
// transactions commit or roll back, and a write statement prepared again inside a transaction
// runs with its own values.
#include <gtest/gtest.h>

#include "tests/db/firebird/driver_harness.h"
#include "tests/db/firebird/temp_database.h"
#include "tests/db/firebird/test_schema.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// Two attachments to one fresh database: writer_ does the work, and reader_ counts MARCAS through
// Marks.
class FirebirdTransaction : public ::testing::Test {
 protected:
  void SetUp() override {
    writer_ = Connect(db_.Path());
    reader_ = Connect(db_.Path());
    ASSERT_EQ(writer_.result, kSqlSuccess) << ErrorText(*writer_.connection);
    ASSERT_EQ(reader_.result, kSqlSuccess) << ErrorText(*reader_.connection);
  }
  // What another attachment sees: only committed work.
  std::string Marks() { return Rows(*reader_.connection, "select count(*) from MARCAS")[0][0]; }

  TempDatabase db_{kTestSchema};
  Connected writer_;
  Connected reader_;
};

TEST_F(FirebirdTransaction, AStatementOutsideATransactionCommitsOnItsOwn) {
  Exec(*writer_.connection, "insert into MARCAS values (7)");
  // The count comes through reader_ straight after Exec, with no commit call.
  EXPECT_EQ(Marks(), "1");
}

// ESCRIBE returns rows whose second column is 0.8, and each call adds one mark. Each case must
// leave one more committed mark, whether the cursor reached the end or was released after the
// first row; expected accumulates across cases.
TEST_F(FirebirdTransaction, ASelectableProcedureThatWritesIsCommitted) {
  struct Case {
    const char* name;
    bool readToTheEnd;
  };
  const Case cases[] = {{"read to the end", true}, {"released after the first row", false}};
  int expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ISQLCommand> command;
    ASSERT_EQ(writer_.connection->getSQLCommand(command), kSqlSuccess);
    ASSERT_EQ(command->prepare("select * from ESCRIBE('01/03/2023')", 0), kSqlSuccess)
        << ErrorText(*command);
    std::unique_ptr<ISQLCursor> cursor;
    ASSERT_EQ(command->execute(cursor), kSqlSuccess) << ErrorText(*command);
    ASSERT_EQ(cursor->next(), kSqlSuccess);
    TBcd porc;
    bool isNull = true;
    ASSERT_EQ(cursor->getBcd(2, porc, isNull), kSqlSuccess);
    EXPECT_EQ(BcdToStr(porc, '.'), "0.8");
    if (c.readToTheEnd) {
      EXPECT_EQ(cursor->next(), kSqlNoMoreRows);
    }
    // Releasing the cursor ends the statement, and its write must be committed by then.
    cursor.reset();
    EXPECT_EQ(Marks(), std::to_string(++expected));
  }
}

// A cursor may fetch a rowset of rows ahead of its caller. The caller still gets every row in
// order with its blob readable, and the statement's end commits, or its failure rolls back, only
// when the caller reaches it; in the session's transaction rows are fetched as they are read, so a
// procedure has written only what was read.
TEST_F(FirebirdTransaction, RowsFetchedAheadEndWhereTheCallerReachesTheEnd) {
  struct Case {
    const char* name;
    std::int32_t rowsetSize;
    int rows;    // the procedure's
    int failAt;  // the row whose fetch fails; 0: none
    bool inTransaction;
  };
  // 45 rows in rowsets of 20 end in a short third rowset of 5, while 40 ends exactly on a rowset
  // boundary. failAt 30 fails inside the second rowset (rows 21 to 40), and failAt 1 fails before
  // any row is returned.
  const Case cases[] = {
      {"rowsets of 20, the last one short", 20, 45, 0, false},
      {"exactly two rowsets", 20, 40, 0, false},
      {"no rows", 20, 0, 0, false},
      {"failing in the second rowset", 20, 45, 30, false},
      {"failing at the first row", 20, 45, 1, false},
      {"in the session's transaction", 20, 45, 0, true},
  };
  ISQLConnection& w = *writer_.connection;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(w, "delete from MARCAS");
    TTransactionDesc desc;
    if (c.inTransaction) {
      ASSERT_EQ(w.beginTransaction(desc), kSqlSuccess) << ErrorText(w);
    }
    std::unique_ptr<ISQLCommand> command;
    ASSERT_EQ(w.getSQLCommand(command), kSqlSuccess);
    // The rowset size is set on the command before prepare and execute.
    ASSERT_EQ(command->setOption(CommandOption::RowsetSize, c.rowsetSize), kSqlSuccess);
    const std::string sql =
        "select * from FILAS(" + std::to_string(c.rows) + ", " + std::to_string(c.failAt) + ")";
    ASSERT_EQ(command->prepare(sql, 0), kSqlSuccess) << ErrorText(*command);
    std::unique_ptr<ISQLCursor> cursor;
    ASSERT_EQ(command->execute(cursor), kSqlSuccess) << ErrorText(*command);
    // A fetch failing at row failAt leaves rows 1 to failAt - 1 readable; for example, failAt 30
    // gives 29 rows.
    const int readable = c.failAt > 0 ? c.failAt - 1 : c.rows;
    for (int i = 1; i <= readable; ++i) {
      ASSERT_EQ(cursor->next(), kSqlSuccess) << "row " << i << ": " << ErrorText(*cursor);
      std::int32_t n = 0;
      std::string text;
      bool isNull = true;
      ASSERT_EQ(cursor->getLong(1, n, isNull), kSqlSuccess);
      ASSERT_EQ(cursor->getString(2, text, isNull), kSqlSuccess) << ErrorText(*cursor);
      ASSERT_EQ(n, i);
      ASSERT_EQ(text, "fila " + std::to_string(i));
      // Inside the session's transaction, the writer sees exactly one mark after the first row, so
      // the procedure has run only as far as the caller has read.
      if (c.inTransaction && i == 1) {
        EXPECT_EQ(Rows(w, "select count(*) from MARCAS")[0][0], "1");
      }
    }
    // Before the caller reaches the end or the failure, the reader sees no mark in any case.
    EXPECT_EQ(Marks(), "0");
    if (c.failAt > 0) {
      EXPECT_EQ(cursor->next(), kSqlServerError);
      EXPECT_NE(ErrorText(*cursor).find("divide by zero"), std::string::npos) << ErrorText(*cursor);
    } else {
      EXPECT_EQ(cursor->next(), kSqlNoMoreRows) << ErrorText(*cursor);
    }
    EXPECT_EQ(cursor->next(), kSqlNoMoreRows);  // and stays there
    const int committed = c.failAt > 0 || c.inTransaction ? 0 : c.rows;
    EXPECT_EQ(Marks(), std::to_string(committed));
    if (c.inTransaction) {
      ASSERT_EQ(w.commit(desc), kSqlSuccess) << ErrorText(w);
      EXPECT_EQ(Marks(), std::to_string(c.rows));
    }
  }
}

// execute procedure yields a cursor with exactly one row of outputs; after one inserted mark,
// total must be 1.
TEST_F(FirebirdTransaction, AnExecutedProcedureGivesItsOutputsAsOneRow) {
  Exec(*writer_.connection, "insert into MARCAS values (1)");
  std::unique_ptr<ISQLCommand> command;
  ASSERT_EQ(writer_.connection->getSQLCommand(command), kSqlSuccess);
  ASSERT_EQ(command->prepare("execute procedure CUENTA", 0), kSqlSuccess);
  std::unique_ptr<ISQLCursor> cursor;
  ASSERT_EQ(command->execute(cursor), kSqlSuccess) << ErrorText(*command);
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(cursor->next(), kSqlSuccess);
  std::int32_t total = 0;
  bool isNull = true;
  EXPECT_EQ(cursor->getLong(1, total, isNull), kSqlSuccess);
  EXPECT_EQ(total, 1);
  EXPECT_EQ(cursor->next(), kSqlNoMoreRows);
}

TEST_F(FirebirdTransaction, ExplicitTransactionsCommitOrRollBack) {
  struct Case {
    const char* name;
    bool commit;
    const char* marksAfter;
  };
  const Case cases[] = {{"commit", true, "2"}, {"rollback", false, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(*writer_.connection, "delete from MARCAS");
    TTransactionDesc desc;
    ISQLConnection& w = *writer_.connection;
    ASSERT_EQ(w.beginTransaction(desc), kSqlSuccess) << ErrorText(w);
    // A second begin while one is active is refused with kSqlTransactionActive, and the inserts
    // still go into the first transaction.
    EXPECT_EQ(w.beginTransaction(desc), kSqlTransactionActive);
    Exec(w, "insert into MARCAS values (1)");
    Exec(w, "insert into MARCAS values (2)");
    // The writer sees its own work; nobody else does yet.
    EXPECT_EQ(Rows(w, "select count(*) from MARCAS")[0][0], "2");
    EXPECT_EQ(Marks(), "0");
    ASSERT_EQ(c.commit ? w.commit(desc) : w.rollback(desc), kSqlSuccess) << ErrorText(w);
    EXPECT_EQ(Marks(), c.marksAfter);
    // Once ended, desc no longer names a transaction, so both commit and rollback answer
    // kSqlInvalidTransactionId.
    EXPECT_EQ(w.commit(desc), kSqlInvalidTransactionId);
    EXPECT_EQ(w.rollback(desc), kSqlInvalidTransactionId);
  }
}

// kTestSchema holds 2 rows. After inserting 10, the duplicate 10 is rejected, yet the commit keeps
// the first insert, so the total is 3.
TEST_F(FirebirdTransaction, ARejectedStatementInsideATransactionKeepsTheEarlierWork) {
  ISQLConnection& w = *writer_.connection;
  TTransactionDesc desc;
  ASSERT_EQ(w.beginTransaction(desc), kSqlSuccess);
  Exec(w, "insert into AJUSTE_CIERRE (AJCI_ID) values (10)");
  std::unique_ptr<ISQLCommand> command;
  ASSERT_EQ(w.getSQLCommand(command), kSqlSuccess);
  ASSERT_EQ(command->prepare("insert into AJUSTE_CIERRE (AJCI_ID) values (10)", 0), kSqlSuccess);
  std::unique_ptr<ISQLCursor> cursor;
  EXPECT_EQ(command->execute(cursor), kSqlServerError);
  ASSERT_EQ(w.commit(desc), kSqlSuccess);
  EXPECT_EQ(Rows(*reader_.connection, "select count(*) from AJUSTE_CIERRE")[0][0], "3");
}

TEST_F(FirebirdTransaction, DisconnectingDiscardsAnUncommittedTransaction) {
  ISQLConnection& w = *writer_.connection;
  TTransactionDesc desc;
  desc.IsolationLevel = 1;
  ASSERT_EQ(w.beginTransaction(desc), kSqlSuccess);
  Exec(w, "insert into MARCAS values (1)");
  // The transaction is still open when the connection closes, and the reader must see no mark
  // afterwards.
  EXPECT_EQ(w.disconnect(), kSqlSuccess);
  EXPECT_EQ(Marks(), "0");
}

// Prepares `sql` on a new command of `connection` with one integer parameter `n` and runs it.
std::unique_ptr<ISQLCommand> RunWith(ISQLConnection& connection, const char* sql, std::int32_t n) {
  std::unique_ptr<ISQLCommand> command;
  EXPECT_EQ(connection.getSQLCommand(command), kSqlSuccess);
  EXPECT_EQ(command->prepare(sql, 1), kSqlSuccess) << ErrorText(*command);
  EXPECT_EQ(command->setParameter(1, ParamDirection::Input, SqlType::Int32, SqlSubType::None, 4, 0,
                                  0, &n, false),
            kSqlSuccess);
  std::unique_ptr<ISQLCursor> cursor;
  EXPECT_EQ(command->execute(cursor), kSqlSuccess) << ErrorText(*command);
  std::uint32_t rows = 0;
  EXPECT_EQ(command->getRowsAffected(rows), kSqlSuccess);
  EXPECT_EQ(rows, 1u);
  return command;
}

TEST_F(FirebirdTransaction, AWriteStatementPreparedAgainRunsWithItsOwnValues) {
  struct Case {
    const char* name;
    bool commit;
    const char* marksAfter;
  };
  const Case cases[] = {{"commit", true, "1,2,3,4"}, {"rollback", false, ""}};
  constexpr const char* kInsert = "insert into VUELTAS values (?)";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ISQLConnection& w = *writer_.connection;
    // The table is created outside the transaction in each case and dropped at the end, so the
    // next case starts with an empty one.
    Exec(w, "create table VUELTAS (N integer)");
    TTransactionDesc desc;
    ASSERT_EQ(w.beginTransaction(desc), kSqlSuccess) << ErrorText(w);
    RunWith(w, kInsert, 1)->close();
    // Two commands holding the same text at once, and the text taken up again after both.
    std::unique_ptr<ISQLCommand> second = RunWith(w, kInsert, 2);
    std::unique_ptr<ISQLCommand> third = RunWith(w, kInsert, 3);
    second->close();
    third->close();
    RunWith(w, kInsert, 4)->close();
    ASSERT_EQ(c.commit ? w.commit(desc) : w.rollback(desc), kSqlSuccess) << ErrorText(w);
    std::string marks;
    for (const auto& row : Rows(*reader_.connection, "select N from VUELTAS order by N")) {
      marks += (marks.empty() ? "" : ",") + row[0];
    }
    EXPECT_EQ(marks, c.marksAfter);
    // Nothing stays prepared on the table once the transaction ended: it can be dropped.
    Exec(w, "drop table VUELTAS");
  }
}

TEST_F(FirebirdTransaction, CommitRetainingKeepsNothingUncommitted) {
  ISQLConnection& w = *writer_.connection;
  // The option is set while disconnected and takes effect on the new attachment that connect
  // makes.
  ASSERT_EQ(w.disconnect(), kSqlSuccess);
  w.setOption(ConnectionOption::CommitRetain, 1);
  ASSERT_EQ(w.connect(db_.Path(), "SYSDBA", "masterkey"), kSqlSuccess);
  TTransactionDesc desc;
  // Both rounds must begin, commit and show their mark to the reader; the second begin after a
  // retaining commit must not be refused as active.
  for (int i = 1; i <= 2; ++i) {
    ASSERT_EQ(w.beginTransaction(desc), kSqlSuccess) << ErrorText(w);
    Exec(w, "insert into MARCAS values (1)");
    ASSERT_EQ(w.commit(desc), kSqlSuccess) << ErrorText(w);
    EXPECT_EQ(Marks(), std::to_string(i));
  }
}

}  // namespace

namespace {

TEST_F(FirebirdTransaction, TheIsolationLevelDecidesWhatARunningTransactionSees) {
  struct Case {
    std::int32_t isolation;
    const char* countAfterOthersCommit;
  };
  // For each isolation value, the reader's open transaction counts MARCAS before and after the
  // writer's insert, which commits on its own; only value 1 keeps answering 0.
  const Case cases[] = {{0, "1"}, {1, "0"}, {2, "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.isolation);
    Exec(*writer_.connection, "delete from MARCAS");
    ISQLConnection& r = *reader_.connection;
    TTransactionDesc desc;
    desc.IsolationLevel = c.isolation;
    ASSERT_EQ(r.beginTransaction(desc), kSqlSuccess) << ErrorText(r);
    EXPECT_EQ(Rows(r, "select count(*) from MARCAS")[0][0], "0");
    Exec(*writer_.connection, "insert into MARCAS values (1)");
    EXPECT_EQ(Rows(r, "select count(*) from MARCAS")[0][0], c.countAfterOthersCommit);
    ASSERT_EQ(r.commit(desc), kSqlSuccess);
  }
}

TEST_F(FirebirdTransaction, WithoutWaitingOnLocksAConflictFailsAtOnce) {
  Connected noWait;
  // The connection is built by hand rather than through Connect, so WaitOnLocks can be set to 0
  // before connect.
  ASSERT_EQ(Driver().getSQLConnection(noWait.connection), kSqlSuccess);
  noWait.connection->setOption(ConnectionOption::WaitOnLocks, 0);
  ASSERT_EQ(noWait.connection->connect(db_.Path(), "SYSDBA", "masterkey"), kSqlSuccess);
  ISQLConnection& w = *writer_.connection;
  TTransactionDesc desc;
  ASSERT_EQ(w.beginTransaction(desc), kSqlSuccess);
  // The writer's uncommitted update holds row 1. A second update of it must fail at once with the
  // conflict message, and the rollback then releases the row.
  Exec(w, "update AJUSTE_CIERRE set AJCI_FACTOR = 0.5 where AJCI_ID = 1");
  std::unique_ptr<ISQLCommand> command;
  ASSERT_EQ(noWait.connection->getSQLCommand(command), kSqlSuccess);
  ASSERT_EQ(command->prepare("update AJUSTE_CIERRE set AJCI_FACTOR = 0.6 where AJCI_ID = 1", 0),
            kSqlSuccess);
  std::unique_ptr<ISQLCursor> cursor;
  EXPECT_EQ(command->execute(cursor), kSqlServerError);
  EXPECT_NE(ErrorText(*command).find("update conflicts with concurrent update"), std::string::npos)
      << ErrorText(*command);
  ASSERT_EQ(w.rollback(desc), kSqlSuccess);
}

}  // namespace
