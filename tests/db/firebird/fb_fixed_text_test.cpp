// CHAR columns through the driver: single-byte and UTF8 databases read in every connection
// character set, each value its declared characters however many bytes they take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/db/firebird/driver_harness.h"
#include "tests/support/fixed_text.h"
#include "tests/support/test_database.h"

namespace {

struct Reading {
  const char* connectionCharSet;  // empty: none, the text arrives in the column's own set
  bool latin1;                    // the text arrives in ISO8859_1 rather than in UTF8
};

struct Database {
  const char* charSet;
  std::vector<Reading> readings;
};

class FirebirdFixedText : public testing::TestWithParam<Database> {};

// Rows outside ISO8859_1 exist only when the database itself is UTF8.
TEST_P(FirebirdFixedText, ReadsTheDeclaredCharacters) {
  const Database& param = GetParam();
  const bool utf8Database = std::string(param.charSet) == "UTF8";
  TestDatabase db(TestDatabase::Contents::kSchema, param.charSet);
  db.Execute(fixed_text::Script(utf8Database));
  for (const Reading& reading : param.readings) {
    SCOPED_TRACE(std::string("read in ") + reading.connectionCharSet);
    // Each pass opens a fresh connection, because TrimChar is set on the connection.
    for (const bool trimChar : {false, true}) {
      SCOPED_TRACE(trimChar ? "trimmed" : "padded");
      auto c = Connect(db.Path(), "SYSDBA", "masterkey", reading.connectionCharSet);
      ASSERT_EQ(c.result, kSqlSuccess) << ErrorText(*c.connection);
      c.connection->setOption(ConnectionOption::TrimChar, trimChar);
      std::unique_ptr<ISQLCommand> command;
      ASSERT_EQ(c.connection->getSQLCommand(command), kSqlSuccess);
      // Text outside ISO8859_1 cannot be sent in it.
      const std::string filter = reading.latin1 ? " where LATIN1 = 1" : "";
      ASSERT_EQ(command->prepare("select C1, C3, C10 from TEXTOS" + filter + " order by ID", 0),
                kSqlSuccess)
          << ErrorText(*command);
      std::unique_ptr<ISQLCursor> cursor;
      ASSERT_EQ(command->execute(cursor), kSqlSuccess) << ErrorText(*command);

      // Room in bytes for the widest characters of the set the text arrives in.
      const std::uint32_t widest = reading.latin1 ? 1 : 4;
      for (std::uint16_t column = 1; column <= 3; ++column) {
        std::uint32_t length = 0;
        ASSERT_EQ(cursor->getColumnLength(column, length), kSqlSuccess);
        // For example, a CHAR(10) column read in UTF8 needs at least 40 bytes.
        EXPECT_GE(length, widest * fixed_text::kLengths[column - 1]) << "column " << column;
      }
      for (const fixed_text::Row& row : fixed_text::Rows()) {
        // These skips must match the query's filter: a Latin-1 reading selects only Latin-1 rows,
        // and a single-byte database was filled with no other rows.
        if (reading.latin1 && !row.latin1) continue;
        if (!utf8Database && !row.latin1) continue;
        ASSERT_EQ(cursor->next(), kSqlSuccess) << ErrorText(*cursor);
        std::string expectedRow[3];
        std::string whole[3];
        SQLColumnBuffer buffers[3];
        for (int i = 0; i < 3; ++i) {
          expectedRow[i] =
              fixed_text::Expected(row.values[i], fixed_text::kLengths[i], reading.latin1);
          // Only trailing spaces are dropped, so an all-space value becomes empty.
          if (trimChar) expectedRow[i].erase(expectedRow[i].find_last_not_of(' ') + 1);
          // Room for exactly the value's bytes: enough, and one byte less is too little.
          whole[i].resize(expectedRow[i].size());
          buffers[i] = {.data = whole[i].data(),
                        .size = static_cast<std::uint32_t>(whole[i].size())};
        }
        // getRow fills all three buffers at once; each getter reading is then compared with the
        // same expected text.
        ASSERT_EQ(cursor->getRow(buffers, 3), kSqlSuccess) << ErrorText(*cursor);
        for (std::uint16_t column = 1; column <= 3; ++column) {
          SCOPED_TRACE(row.values[column - 1]);
          const std::string& expected = expectedRow[column - 1];
          EXPECT_FALSE(buffers[column - 1].isNull);
          EXPECT_EQ(whole[column - 1].substr(0, buffers[column - 1].length), expected);
          std::string text;
          bool isNull = true;
          ASSERT_EQ(cursor->getString(column, text, isNull), kSqlSuccess) << ErrorText(*cursor);
          EXPECT_FALSE(isNull);
          EXPECT_EQ(text, expected);
          // Raw bytes are compared only in the padded pass.
          if (trimChar) continue;
          std::vector<std::uint8_t> bytes;
          ASSERT_EQ(cursor->getBytes(column, bytes, isNull), kSqlSuccess) << ErrorText(*cursor);
          EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
        }
        // An empty value has size 0, and decrementing it would wrap the unsigned size. So the
        // short-buffer check is made only on non-empty values.
        if (!expectedRow[2].empty()) {
          --buffers[2].size;
          EXPECT_EQ(cursor->getRow(buffers, 3), kSqlInvalidLength);
        }
      }
      EXPECT_EQ(cursor->next(), kSqlNoMoreRows);
    }
  }
}

// Each database is read with no connection character set, with its own set and with the other set.
// The Latin-1 readings carry the filter.
INSTANTIATE_TEST_SUITE_P(
    CharacterSets, FirebirdFixedText,
    testing::Values(Database{"ISO8859_1", {{"", true}, {"ISO8859_1", true}, {"UTF8", false}}},
                    Database{"UTF8", {{"", false}, {"UTF8", false}, {"ISO8859_1", true}}}),
    [](const testing::TestParamInfo<Database>& info) {
      // The suite name is chosen from the first three letters of the database's character set.
      return std::string(info.param.charSet).substr(0, 3) == "ISO" ? "Iso8859_1Database"
                                                                   : "Utf8Database";
    });

}  // namespace
