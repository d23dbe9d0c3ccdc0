/*
 * Loads the driver library once by its alias and builds one driver from its entry point, which
 * every test shares. Connect, Select, Exec and Rows wrap the connect, prepare, execute and fetch
 * calls. Failures are reported with the driver's error text. Select is the common path: Exec drops
 * the cursor it returns, and Rows reads every row from it.
 */
#include "tests/db/firebird/driver_harness.h"

#include <cstdint>

SQLDriverEntry DriverEntry() {
  // Loaded on the first call and kept for the whole program. A failed load is kept too, so every
  // later call also answers null.
  static const auto library = DynamicLibrary::Load(kDriverLibraryAlias);
  EXPECT_NE(library, nullptr);
  return library ? reinterpret_cast<SQLDriverEntry>(library->Symbol("getSQLDriverINTERBASE"))
                 : nullptr;
}

ISQLDriver& Driver() {
  // Built once on first use; every later test gets the same driver.
  static const auto driver = [] {
    const SQLDriverEntry entry = DriverEntry();
    EXPECT_NE(entry, nullptr);
    ISQLDriver* raw = nullptr;
    EXPECT_EQ(entry(std::string(kClientLibraryAlias).c_str(), "", &raw), kSqlSuccess);
    return std::unique_ptr<ISQLDriver>(raw);
  }();
  return *driver;
}

std::string ErrorText(ISQLObject& object) {
  std::int32_t length = 0;
  object.getErrorMessageLen(length);
  // One extra byte holds the terminator getErrorMessage writes, and resize then drops it. A length
  // of 5 gives a 6-byte buffer and 5 characters.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  object.getErrorMessage(text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

Connected Connect(const std::string& location, const std::string& user, const std::string& password,
                  const std::string& charSet) {
  Connected c;
  EXPECT_EQ(Driver().getSQLConnection(c.connection), kSqlSuccess);
  c.connection->setOption(ConnectionOption::SqlDialect, 3);
  if (!charSet.empty())
    c.connection->setTextOption(ConnectionOption::ServerCharSet, charSet.c_str());
  // The connect result is returned, not asserted, so tests can check a refused connection and its
  // text.
  c.result = c.connection->connect(location, user, password);
  return c;
}

std::unique_ptr<ISQLCursor> Select(ISQLConnection& connection,
                                   std::unique_ptr<ISQLCommand>& command, const std::string& sql) {
  std::unique_ptr<ISQLCursor> cursor;
  EXPECT_EQ(connection.getSQLCommand(command), kSqlSuccess);
  // With no command there is nothing to prepare, so the cursor comes back null.
  if (!command) return cursor;
  EXPECT_EQ(command->prepare(sql, 0), kSqlSuccess) << ErrorText(*command);
  EXPECT_EQ(command->execute(cursor), kSqlSuccess) << ErrorText(*command);
  return cursor;
}

void Exec(ISQLConnection& connection, const std::string& sql) {
  std::unique_ptr<ISQLCommand> command;
  // The command, and any cursor, are destroyed when this returns.
  Select(connection, command, sql);
}

std::vector<std::vector<std::string>> Rows(ISQLConnection& connection, const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  std::unique_ptr<ISQLCommand> command;
  const std::unique_ptr<ISQLCursor> cursor = Select(connection, command, sql);
  if (!cursor) return rows;
  std::uint16_t columns = 0;
  cursor->getColumnCount(columns);
  SQLResult fetched;
  // The loop stops at the first result other than success. The check after it expects
  // kSqlNoMoreRows, so an error during fetching fails the test with its text.
  while ((fetched = cursor->next()) == kSqlSuccess) {
    auto& row = rows.emplace_back();
    for (std::uint16_t c = 1; c <= columns; ++c) {
      SqlType type;
      SqlSubType subType;
      cursor->getColumnType(c, type, subType);
      bool isNull = false;
      std::string text;
      SQLResult r = kSqlSuccess;
      // BCD columns come out as decimal text with '.'. Integers of any width are read through
      // getInt64, dates as "day" plus the raw number, and everything else through getString.
      if (type == SqlType::Bcd || type == SqlType::FmtBcd) {
        TBcd bcd;
        r = cursor->getBcd(c, bcd, isNull);
        text = BcdToStr(bcd, '.');
      } else if (type == SqlType::Int16 || type == SqlType::Int32 || type == SqlType::Int64) {
        std::int64_t v = 0;
        r = cursor->getInt64(c, v, isNull);
        text = std::to_string(v);
      } else if (type == SqlType::Date) {
        std::int32_t day = 0;
        r = cursor->getDate(c, day, isNull);
        text = "day " + std::to_string(day);
      } else {
        r = cursor->getString(c, text, isNull);
      }
      EXPECT_EQ(r, kSqlSuccess) << ErrorText(*cursor);
      row.push_back(isNull ? "<null>" : text);
    }
  }
  EXPECT_EQ(fetched, kSqlNoMoreRows) << ErrorText(*cursor);
  return rows;
}
