// Statements through the driver: parameters of every type, column descriptions, fetch codes,
// affected rows and the server's texts for rejected statements.
#include <gtest/gtest.h>

#include <cstring>

#include "db/firebird/fb_values.h"
#include "tests/db/firebird/driver_harness.h"
#include "tests/db/firebird/temp_database.h"
#include "tests/db/firebird/test_schema.h"

namespace {

// Each test gets a fresh temporary database built from kTestSchema and one connection to it. db_
// is declared before conn_, so the database exists when SetUp connects to its path.
class FirebirdStatement : public ::testing::Test {
 protected:
  void SetUp() override {
    conn_ = Connect(db_.Path());
    // Asserting in SetUp stops the test before any statement runs on a failed connection, with the
    // driver's own message attached.
    ASSERT_EQ(conn_.result, kSqlSuccess) << ErrorText(*conn_.connection);
  }
  // Conn dereferences the connection, so it is only usable after SetUp succeeded.
  ISQLConnection& Conn() { return *conn_.connection; }

  TempDatabase db_{kTestSchema};
  Connected conn_;
};

// Copies a value's object representation into the char vector that setParameter takes as a value.
// For example, Bytes<std::int16_t>(-32768) gives two bytes.
template <typename T>
std::vector<char> Bytes(const T& value) {
  std::vector<char> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// No terminating null is included, so a parameter's length is the text's byte count ("abc" is 3).
std::vector<char> Text(const std::string& s) {
  return {s.begin(), s.end()};
}

// The reverse of Bytes: it reinterprets native bytes as T. A size mismatch is reported as a test
// failure, and the copy is clamped to the shorter size so it never overruns either side; any bytes
// not copied stay value-initialized.
template <typename T>
T As(const std::string& bytes) {
  T value{};
  EXPECT_EQ(bytes.size(), sizeof value);
  std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
  return value;
}

// A value of `type` in its native bytes (see SqlType) as comparable text.
std::string Render(SqlType type, const std::string& bytes) {
  // The bytes are read as the type the driver reports for the column, not the type used to bind
  // the parameter. So C_NUM bound as Text "19.5" reads back as a decimal and renders "19.5/15,4".
  switch (type) {
    case SqlType::Int16:
      return std::to_string(As<std::int16_t>(bytes));
    // A boolean travels in a 16-bit integer; any non-zero value renders as "true".
    case SqlType::Boolean:
      return As<std::int16_t>(bytes) ? "true" : "false";
    case SqlType::Int32:
      return std::to_string(As<std::int32_t>(bytes));
    case SqlType::Int64:
      return std::to_string(As<std::int64_t>(bytes));
    case SqlType::Float:
      // A double is rendered through DoubleToBcd, so the expectation can be a plain decimal such
      // as the C_DBL case's "0.1".
      return BcdToStr(DoubleToBcd(As<double>(bytes)), '.');
    case SqlType::Bcd:
    case SqlType::FmtBcd: {
      const TBcd v = As<TBcd>(bytes);
      // Precision and scale follow the digits, so a case checks the decimal's shape as well as its
      // value. For example, 0.8 in NUMERIC(15,4) renders "0.8/15,4".
      return BcdToStr(v, '.') + "/" + std::to_string(BcdPrecision(v)) + "," +
             std::to_string(BcdScale(v));
    }
    case SqlType::Date:
      // Dates and times stay as their numbers. A time is milliseconds since midnight: 14:05:09.250
      // is 14*3600000 + 5*60000 + 9250 = 50709250.
      return "day " + std::to_string(As<std::int32_t>(bytes));
    case SqlType::Time:
      return "ms " + std::to_string(As<std::int32_t>(bytes));
    case SqlType::Timestamp: {
      const SQLTimeStamp v = As<SQLTimeStamp>(bytes);
      char buf[64];
      // Fraction is printed with three digits as milliseconds, so a Fraction of 250 renders
      // ".250".
      std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02u:%02u:%02u.%03u", v.Year, v.Month, v.Day,
                    v.Hour, v.Minute, v.Second, v.Fraction);
      return buf;
    }
    default:
      // Text, bytes and blobs render as their bytes unchanged, so embedded nulls and trailing
      // blanks are compared exactly.
      return bytes;
  }
}

// The string form of Bytes, used for getter results so Render can read them with As.
template <typename T>
std::string NativeBytes(const T& value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads a column with the getter of the type the driver reports, as Render's text.
std::string ReadBack(ISQLCursor& cursor, std::uint16_t column) {
  SqlType type;
  SqlSubType subType;
  // The getter is chosen by the type the driver reports, so a wrong type report shows up as a
  // failing getter or a wrong rendering.
  EXPECT_EQ(cursor.getColumnType(column, type, subType), kSqlSuccess);
  bool isNull = false;
  std::string bytes;
  SQLResult r = kSqlSuccess;
  // The getter fills the lambda's own copy of value as its out argument, and that copy's bytes are
  // then taken as the column's native form.
  const auto read = [&](auto value, auto getter) {
    r = (cursor.*getter)(column, value, isNull);
    bytes = NativeBytes(value);
  };
  std::vector<std::uint8_t> v;
  switch (type) {
    case SqlType::Int16:
    case SqlType::Boolean:
      read(std::int16_t{}, &ISQLCursor::getShort);
      break;
    case SqlType::Int32:
      read(std::int32_t{}, &ISQLCursor::getLong);
      break;
    case SqlType::Int64:
      read(std::int64_t{}, &ISQLCursor::getInt64);
      break;
    case SqlType::Float:
      read(double{}, &ISQLCursor::getDouble);
      break;
    case SqlType::Bcd:
    case SqlType::FmtBcd:
      read(TBcd{}, &ISQLCursor::getBcd);
      break;
    case SqlType::Date:
      read(std::int32_t{}, &ISQLCursor::getDate);
      break;
    case SqlType::Time:
      read(std::int32_t{}, &ISQLCursor::getTime);
      break;
    case SqlType::Timestamp:
      read(SQLTimeStamp{}, &ISQLCursor::getTimeStamp);
      break;
    // The size is asked first and the content read only for a non-null value. The size check
    // therefore requires a null blob to report size 0, since v stays empty.
    case SqlType::Blob: {
      std::uint32_t size = 0;
      r = cursor.getBlobSize(column, size, isNull);
      if (r == kSqlSuccess && !isNull) r = cursor.getBlob(column, v, isNull);
      bytes.assign(v.begin(), v.end());
      EXPECT_EQ(size, v.size());
      break;
    }
    // Fixed and variable bytes come back through getBytes, so embedded nulls survive, unlike a
    // string getter's result.
    case SqlType::Bytes:
    case SqlType::VarBytes:
      r = cursor.getBytes(column, v, isNull);
      bytes.assign(v.begin(), v.end());
      break;
    // Every other type, text included, is read as a string.
    default:
      r = cursor.getString(column, bytes, isNull);
      break;
  }
  EXPECT_EQ(r, kSqlSuccess) << ErrorText(cursor);
  // A null wins over whatever the bytes hold; they are not rendered.
  return isNull ? "<null>" : Render(type, bytes);
}

// Reads the whole current row at once, each column as Render's text ("<not read>" for a blob).
std::vector<std::string> ReadRow(ISQLCursor& cursor) {
  // A getRow result must match ReadBack's text for the same row, so both read paths share Render.
  std::uint16_t count = 0;
  EXPECT_EQ(cursor.getColumnCount(count), kSqlSuccess);
  std::vector<std::string> storage(count);
  std::vector<SQLColumnBuffer> buffers(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    std::uint32_t length = 0;
    EXPECT_EQ(cursor.getColumnLength(i + 1, length), kSqlSuccess);
    // A decimal arrives as a TBcd, and a buffer smaller than that is refused when bound (see
    // RowBuffersAreCheckedWhenBound), so every buffer here is at least that large whatever length
    // the column reports.
    storage[i].resize(std::max<std::size_t>(length, sizeof(TBcd)));
    // size is the buffer's capacity; what getRow wrote is reported back through length and isNull.
    buffers[i] = {.data = storage[i].data(), .size = static_cast<std::uint32_t>(storage[i].size())};
    buffers[i].length = 12345;  // left so by a column that is not read
  }
  // All count buffers are filled for the current row in one call. A column it does not read, such
  // as a blob, keeps the sentinel length.
  EXPECT_EQ(cursor.getRow(buffers.data(), count), kSqlSuccess) << ErrorText(cursor);
  std::vector<std::string> row;
  for (std::uint16_t i = 0; i < count; ++i) {
    SqlType type;
    SqlSubType subType;
    EXPECT_EQ(cursor.getColumnType(i + 1, type, subType), kSqlSuccess);
    if (buffers[i].length == 12345) {
      row.push_back("<not read>");
    } else {
      // Only the first length bytes hold the value; the rest of storage is leftover zero padding
      // from resize.
      row.push_back(buffers[i].isNull ? "<null>"
                                      : Render(type, storage[i].substr(0, buffers[i].length)));
    }
  }
  return row;
}

// Each case inserts one value into its own row through a typed parameter, then reads it back with
// the type's getter and through getRow. This checks binding, the server's conversion and both read
// paths together.
TEST_F(FirebirdStatement, EveryParameterTypeRoundTrips) {
  // The expected day comes from DayNumberFromCivil, so the case follows that helper's numbering
  // instead of a written number.
  const std::int32_t day = DayNumberFromCivil(2023, 3, 30);
  SQLTimeStamp stamp;
  stamp.Year = 2023, stamp.Month = 3, stamp.Day = 30, stamp.Hour = 14, stamp.Minute = 5,
  stamp.Second = 9, stamp.Fraction = 250;
  struct Case {
    const char* column;
    SqlType type;
    std::vector<char> value;
    std::string expected;
    bool null = false;
  };
  // The cases cover the limits of each integer width, decimals bound as Bcd, FmtBcd and Text,
  // nulls of several types, a CHAR read back padded with blanks to its width, an empty VARCHAR,
  // bytes with embedded nulls and a 70000-character memo. C_DEC keeps -21474836.48 and reports it
  // as 10,2.
  const Case cases[] = {
      {"C_SMALL", SqlType::Int16, Bytes<std::int16_t>(-32768), "-32768"},
      {"C_SMALL", SqlType::Int16, Bytes<std::int16_t>(32767), "32767"},
      {"C_INT", SqlType::Int32, Bytes<std::int32_t>(2147483647), "2147483647"},
      {"C_INT", SqlType::Int32, Bytes<std::int32_t>(-2147483647 - 1), "-2147483648"},
      {"C_BIG", SqlType::Int64, Bytes<std::int64_t>(-9223372036854775807LL),
       "-9223372036854775807"},
      {"C_BIG", SqlType::Int64, Bytes<std::int64_t>(9223372036854775807LL), "9223372036854775807"},
      {"C_DBL", SqlType::Float, Bytes(0.1), "0.1"},
      {"C_NUM", SqlType::FmtBcd, Bytes(StrToBcd("12345678901.2345", '.')), "12345678901.2345/15,4"},
      {"C_NUM", SqlType::Bcd, Bytes(StrToBcd("0.8", '.')), "0.8/15,4"},
      {"C_NUM", SqlType::Bcd, Bytes(StrToBcd("-0.0001", '.')), "-0.0001/15,4"},
      // Decimals beyond the column's scale are rounded by the server, not truncated through a
      // double.
      {"C_DEC", SqlType::Bcd, Bytes(StrToBcd("1234567.125", '.')), "1234567.13/9,2"},
      {"C_NUM18", SqlType::Bcd, Bytes(StrToBcd("99999999999999.9999", '.')),
       "99999999999999.9999/18,4"},
      {"C_NUM18", SqlType::Bcd, Bytes(StrToBcd("-99999999999999.9999", '.')),
       "-99999999999999.9999/18,4"},
      {"C_NUM", SqlType::Bcd, Bytes(StrToBcd("-12345678901.2345", '.')), "-12345678901.2345/15,4"},
      {"C_NUM", SqlType::Bcd, Bytes(StrToBcd("0", '.')), "0/15,4"},
      {"C_DEC", SqlType::Bcd, Bytes(StrToBcd("-9999999.99", '.')), "-9999999.99/9,2"},
      // Wider than declared, as the column's storage allows: every digit kept.
      {"C_DEC", SqlType::Bcd, Bytes(StrToBcd("-21474836.48", '.')), "-21474836.48/10,2"},
      {"C_NUM", SqlType::Bcd, {}, "<null>", true},
      {"C_DATE", SqlType::Date, {}, "<null>", true},
      {"C_NUM", SqlType::Text, Text("19.5"), "19.5/15,4"},
      {"C_INT", SqlType::Text, Text("42"), "42"},
      {"C_DATE", SqlType::Date, Bytes(day), "day " + std::to_string(day)},
      {"C_DATE", SqlType::Date, Bytes(DayNumberFromCivil(1, 1, 1)), "day 1"},
      {"C_TIME", SqlType::Time, Bytes<std::int32_t>(50'709'250), "ms 50709250"},
      {"C_TS", SqlType::Timestamp, Bytes(stamp), "2023-03-30 14:05:09.250"},
      {"C_CHAR", SqlType::Text, Text("abc"), "abc       "},
      {"C_VAR", SqlType::Text, Text("Año con ñ"), "Año con ñ"},
      {"C_VAR", SqlType::Text, Text(""), ""},
      {"C_OCT", SqlType::VarBytes, Text(std::string("\0\x01\xff", 3)),
       std::string("\0\x01\xff", 3)},
      {"C_MEMO", SqlType::Text, Text(std::string(70000, 'm')), std::string(70000, 'm')},
      {"C_BIN", SqlType::Blob, Text(std::string("\0bin\0", 5)), std::string("\0bin\0", 5)},
      {"C_BOOL", SqlType::Boolean, Bytes<std::int16_t>(1), "true"},
      {"C_INT", SqlType::Int32, {}, "<null>", true},
      {"C_MEMO", SqlType::Blob, {}, "<null>", true},
  };
  // id is incremented before each case, so every insert gets a new key and the select finds only
  // that case's row.
  std::int32_t id = 0;
  for (const auto& c : cases) {
    // The expectation is cut to 40 characters so the 70000-character memo does not flood the
    // trace.
    SCOPED_TRACE(std::string(c.column) + " <- " + c.expected.substr(0, 40));
    ++id;
    std::unique_ptr<ISQLCommand> insert;
    ASSERT_EQ(Conn().getSQLCommand(insert), kSqlSuccess);
    // The column name is spliced into the SQL text; only ID and the value go as parameters.
    const std::string sql = std::string("insert into TIPOS (ID, ") + c.column + ") values (?, ?)";
    ASSERT_EQ(insert->prepare(sql, 2), kSqlSuccess) << ErrorText(*insert);
    // Parameter 1 is the key: Int32 with length 4, precision and scale 0, not null.
    ASSERT_EQ(insert->setParameter(1, ParamDirection::Input, SqlType::Int32, SqlSubType::None, 4, 0,
                                   0, &id, false),
              kSqlSuccess);
    // The length is the value's byte count. For a null case the vector is empty, so the length is
    // 0 and the last argument marks the parameter null.
    ASSERT_EQ(insert->setParameter(2, ParamDirection::Input, c.type, SqlSubType::None,
                                   static_cast<std::int32_t>(c.value.size()), 0, 0, c.value.data(),
                                   c.null),
              kSqlSuccess);
    std::unique_ptr<ISQLCursor> none;
    ASSERT_EQ(insert->execute(none), kSqlSuccess) << ErrorText(*insert);
    // An insert yields no cursor, so execute must leave the pointer null.
    EXPECT_EQ(none, nullptr);

    std::unique_ptr<ISQLCommand> select;
    ASSERT_EQ(Conn().getSQLCommand(select), kSqlSuccess);
    ASSERT_EQ(select->prepare(std::string("select ") + c.column + " from TIPOS where ID = ?", 1),
              kSqlSuccess);
    ASSERT_EQ(select->setParameter(1, ParamDirection::Input, SqlType::Int32, SqlSubType::None, 4, 0,
                                   0, &id, false),
              kSqlSuccess);
    std::unique_ptr<ISQLCursor> cursor;
    ASSERT_EQ(select->execute(cursor), kSqlSuccess) << ErrorText(*select);
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor->next(), kSqlSuccess);
    EXPECT_EQ(ReadBack(*cursor, 1), c.expected);
    SqlType type;
    SqlSubType subType;
    ASSERT_EQ(cursor->getColumnType(1, type, subType), kSqlSuccess);
    // The same current row is read a second time through getRow. A blob column's buffer must stay
    // untouched, giving "<not read>".
    EXPECT_EQ(ReadRow(*cursor),
              std::vector<std::string>{type == SqlType::Blob ? "<not read>" : c.expected});
    EXPECT_EQ(cursor->next(), kSqlNoMoreRows);
  }
}

// Every row of a cursor read into the same buffers, bound once: a null after a value, a value
// after a null and texts of other lengths come out as each row holds them, the same as the getters
// answer, in a single-byte and in a UTF8 connection.
TEST_F(FirebirdStatement, BoundRowReadsFollowEachRow) {
  // ID comes first, so each row can be traced by it and the expectations follow the order by ID.
  const char* columns =
      "ID, C_SMALL, C_INT, C_BIG, C_NUM, C_DEC, C_NUM18, C_DATE, C_TIME, C_TS, "
      "C_CHAR, C_VAR, C_BOOL";
  // Row 2 is null in every column after a row of values, and row 3 has values again after the
  // nulls. Buffers reused across rows must therefore reset the null flag and length each time. The
  // bigint minimum is written as an expression, and row 3 holds range-end dates and times and
  // empty texts.
  const std::string values[] = {
      "1, -32768, 2147483647, -9223372036854775807 - 1, -0.0001, 1234567.12, "
      "-99999999999999.9999, '2023-03-30', '23:59:59.9999', '2023-03-30 14:05:09.250', "
      "'\xc3\xb1"
      "and\xc3\xba', 'A\xc3\xb1o con \xc3\xb1', true",
      "2, null, null, null, null, null, null, null, null, null, null, null, null",
      "3, 0, -2147483648, 9223372036854775807, 99999999999.9999, -21474836.48, 0, '0001-01-01', "
      "'00:00', '9999-12-31 23:59:59.999', '', '', false",
  };
  // The rows are inserted over a UTF8 connection, so the non-ASCII literals are stored as the same
  // characters whichever character set later reads them.
  auto utf8 = Connect(db_.Path(), "SYSDBA", "masterkey", "UTF8");
  ASSERT_EQ(utf8.result, kSqlSuccess) << ErrorText(*utf8.connection);
  for (const std::string& row : values) {
    Exec(*utf8.connection, std::string("insert into TIPOS (") + columns + ") values (" + row + ")");
  }
  // The same rows are read through a single-byte and a UTF8 connection; only the two text columns'
  // expected bytes differ.
  for (const char* charSet : {"ISO8859_1", "UTF8"}) {
    SCOPED_TRACE(charSet);
    const bool latin1 = std::string(charSet) == "ISO8859_1";
    auto c = Connect(db_.Path(), "SYSDBA", "masterkey", charSet);
    ASSERT_EQ(c.result, kSqlSuccess) << ErrorText(*c.connection);
    std::unique_ptr<ISQLCommand> select;
    ASSERT_EQ(c.connection->getSQLCommand(select), kSqlSuccess);
    ASSERT_EQ(select->prepare(std::string("select ") + columns + " from TIPOS order by ID", 0),
              kSqlSuccess);
    std::unique_ptr<ISQLCursor> cursor;
    ASSERT_EQ(select->execute(cursor), kSqlSuccess) << ErrorText(*select);
    // C_CHAR is padded with blanks to its declared width in characters, so the same five blanks
    // follow in both character sets although the UTF8 form has more bytes; row 3's empty C_CHAR is
    // ten blanks. The time '23:59:59.9999' reads back as 86399999 ms.
    const std::vector<std::string> expected[] = {
        {"1", "-32768", "2147483647", "-9223372036854775808", "-0.0001/15,4", "1234567.12/9,2",
         "-99999999999999.9999/18,4", "day " + std::to_string(DayNumberFromCivil(2023, 3, 30)),
         "ms 86399999", "2023-03-30 14:05:09.250",
         latin1 ? "\xf1"
                  "and\xfa     "
                : "\xc3\xb1"
                  "and\xc3\xba     ",
         latin1 ? "A\xf1o con \xf1" : "A\xc3\xb1o con \xc3\xb1", "true"},
        {"2", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>",
         "<null>", "<null>", "<null>", "<null>"},
        {"3", "0", "-2147483648", "9223372036854775807", "99999999999.9999/15,4",
         "-21474836.48/10,2", "0/18,4", "day 1", "ms 0", "9999-12-31 23:59:59.999", "          ",
         "", "false"},
    };
    // count is fixed to the 13 selected columns.
    const std::uint16_t count = 13;
    std::vector<std::string> storage(count);
    std::vector<SQLColumnBuffer> buffers(count);
    for (std::uint16_t i = 0; i < count; ++i) {
      std::uint32_t length = 0;
      ASSERT_EQ(cursor->getColumnLength(i + 1, length), kSqlSuccess);
      // Unlike ReadRow, each buffer is sized exactly to getColumnLength, so the length the driver
      // reports must hold every value here, a TBcd included.
      storage[i].resize(length);
      buffers[i] = {.data = storage[i].data(), .size = length};
    }
    // The buffers are bound once, before the first row, and then reused for every row.
    for (const auto& row : expected) {
      SCOPED_TRACE(row[0]);
      ASSERT_EQ(cursor->next(), kSqlSuccess);
      // readRow fills the bound buffers for the row next fetched. The getters are asked about the
      // same row right after, and both lists must equal the expectation.
      ASSERT_EQ(cursor->readRow(buffers.data(), count), kSqlSuccess) << ErrorText(*cursor);
      std::vector<std::string> byGetter, byRow;
      for (std::uint16_t i = 0; i < count; ++i) {
        byGetter.push_back(ReadBack(*cursor, i + 1));
        SqlType type;
        SqlSubType subType;
        ASSERT_EQ(cursor->getColumnType(i + 1, type, subType), kSqlSuccess);
        byRow.push_back(buffers[i].isNull ? "<null>"
                                          : Render(type, storage[i].substr(0, buffers[i].length)));
      }
      EXPECT_EQ(byGetter, row);
      EXPECT_EQ(byRow, row);
    }
    EXPECT_EQ(cursor->next(), kSqlNoMoreRows);
  }
}

// A row's buffers are checked when bound: one too small for its column's type fails even on a
// null, text only on a value longer than its buffer; another array is bound anew.
TEST_F(FirebirdStatement, RowBuffersAreCheckedWhenBound) {
  // The two rows differ only in C_VAR's length, 3 then 4 bytes; C_NUM is null in both.
  Exec(Conn(), "insert into TIPOS (ID, C_VAR) values (1, 'abc')");
  Exec(Conn(), "insert into TIPOS (ID, C_VAR) values (2, 'abcd')");
  struct Case {
    std::uint32_t numSize;
    std::uint32_t varSize;
    SQLResult first, second;
  };
  // A 3-byte text buffer takes row 1 but not row 2, and 4 bytes take both. A decimal buffer one
  // byte short of a TBcd fails on both rows even though C_NUM is null in each.
  const Case cases[] = {
      {sizeof(TBcd), 3, kSqlSuccess, kSqlInvalidLength},
      {sizeof(TBcd), 4, kSqlSuccess, kSqlSuccess},
      {sizeof(TBcd) - 1, 40, kSqlInvalidLength, kSqlInvalidLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.numSize) + " " + std::to_string(c.varSize));
    std::unique_ptr<ISQLCommand> select;
    ASSERT_EQ(Conn().getSQLCommand(select), kSqlSuccess);
    ASSERT_EQ(select->prepare("select C_NUM, C_VAR from TIPOS order by ID", 0), kSqlSuccess);
    std::unique_ptr<ISQLCursor> cursor;
    // Each case executes anew with a fresh cursor, so a failed bind in one case carries nothing
    // into the next.
    ASSERT_EQ(select->execute(cursor), kSqlSuccess) << ErrorText(*select);
    std::string storage[2] = {std::string(c.numSize, '\0'), std::string(c.varSize, '\0')};
    SQLColumnBuffer buffers[2] = {{.data = storage[0].data(), .size = c.numSize},
                                  {.data = storage[1].data(), .size = c.varSize}};
    ASSERT_EQ(cursor->next(), kSqlSuccess);
    EXPECT_EQ(cursor->readRow(buffers, 2), c.first);
    ASSERT_EQ(cursor->next(), kSqlSuccess);
    EXPECT_EQ(cursor->readRow(buffers, 2), c.second);
  }
  // The same row read into a second array and back into the first: each gets its values.
  std::unique_ptr<ISQLCommand> select;
  ASSERT_EQ(Conn().getSQLCommand(select), kSqlSuccess);
  ASSERT_EQ(select->prepare("select C_VAR from TIPOS order by ID", 0), kSqlSuccess);
  std::unique_ptr<ISQLCursor> cursor;
  ASSERT_EQ(select->execute(cursor), kSqlSuccess) << ErrorText(*select);
  // Two separate 8-byte arrays, each described by its own SQLColumnBuffer.
  char first[8] = {}, second[8] = {};
  SQLColumnBuffer a{.data = first, .size = 8}, b{.data = second, .size = 8};
  ASSERT_EQ(cursor->next(), kSqlSuccess);
  ASSERT_EQ(cursor->readRow(&a, 1), kSqlSuccess);
  ASSERT_EQ(cursor->next(), kSqlSuccess);
  // Row 2 is read into b, which is bound anew; a keeps row 1's "abc" and its length.
  ASSERT_EQ(cursor->readRow(&b, 1), kSqlSuccess);
  EXPECT_EQ(std::string(first, a.length), "abc");
  EXPECT_EQ(std::string(second, b.length), "abcd");
  // The current row read again into a, bound before, must bind a anew: its bytes and length now
  // follow row 2.
  ASSERT_EQ(cursor->readRow(&a, 1), kSqlSuccess);
  EXPECT_EQ(std::string(first, a.length), "abcd");
}

// Each bad value is accepted by setParameter and refused by execute with kSqlInvalidParameter and
// a message. 86'400'000 ms is one past the last millisecond of a day and -1 is before the first.
// Day 0 precedes day 1, which is DayNumberFromCivil(1, 1, 1). February 29 does not exist in 2023.
TEST_F(FirebirdStatement, InvalidParameterValuesAreRefusedBeforeTheServerSeesThem) {
  SQLTimeStamp badStamp;
  badStamp.Year = 2023, badStamp.Month = 2, badStamp.Day = 29;
  struct Case {
    const char* column;
    SqlType type;
    std::vector<char> value;
  };
  TBcd badBcd;
  // A TBcd that claims a precision of 40 digits.
  badBcd.Precision = 40;
  const Case cases[] = {
      {"C_TIME", SqlType::Time, Bytes<std::int32_t>(86'400'000)},
      {"C_TIME", SqlType::Time, Bytes<std::int32_t>(-1)},
      {"C_DATE", SqlType::Date, Bytes<std::int32_t>(0)},
      {"C_TS", SqlType::Timestamp, Bytes(badStamp)},
      {"C_NUM", SqlType::Bcd, Bytes(badBcd)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    std::unique_ptr<ISQLCommand> insert;
    ASSERT_EQ(Conn().getSQLCommand(insert), kSqlSuccess);
    // The ID is the literal 99, so the value being tested is the only parameter.
    ASSERT_EQ(
        insert->prepare(std::string("insert into TIPOS (ID, ") + c.column + ") values (99, ?)", 1),
        kSqlSuccess);
    ASSERT_EQ(insert->setParameter(1, ParamDirection::Input, c.type, SqlSubType::None,
                                   static_cast<std::int32_t>(c.value.size()), 0, 0, c.value.data(),
                                   false),
              kSqlSuccess);
    std::unique_ptr<ISQLCursor> cursor;
    EXPECT_EQ(insert->execute(cursor), kSqlInvalidParameter);
    EXPECT_FALSE(ErrorText(*insert).empty());
  }
  // The table is still empty, so none of the refused inserts left a row.
  EXPECT_TRUE(Rows(Conn(), "select ID from TIPOS").empty());
}

TEST_F(FirebirdStatement, ExecutingWithAParameterUnsetIsRefused) {
  std::unique_ptr<ISQLCommand> command;
  ASSERT_EQ(Conn().getSQLCommand(command), kSqlSuccess);
  ASSERT_EQ(command->prepare("insert into TIPOS (ID, C_INT) values (?, ?)", 2), kSqlSuccess);
  const std::int32_t id = 5;
  ASSERT_EQ(command->setParameter(1, ParamDirection::Input, SqlType::Int32, SqlSubType::None, 4, 0,
                                  0, &id, false),
            kSqlSuccess);
  // Index 3 is past the two placeholders and is refused with kSqlOutOfRange; it does not count as
  // setting parameter 2.
  EXPECT_EQ(command->setParameter(3, ParamDirection::Input, SqlType::Int32, SqlSubType::None, 4, 0,
                                  0, &id, false),
            kSqlOutOfRange);
  std::unique_ptr<ISQLCursor> cursor;
  // Parameter 2 was never set, so execute refuses with kSqlParameterNotSet.
  EXPECT_EQ(command->execute(cursor), kSqlParameterNotSet);
}

TEST_F(FirebirdStatement, DescribesTheAdjustmentColumns) {
  std::unique_ptr<ISQLCommand> command;
  ASSERT_EQ(Conn().getSQLCommand(command), kSqlSuccess);
  // The leading blank and the quoted table name are part of the prepared text, and they must still
  // describe the same table.
  ASSERT_EQ(command->prepare(" select * from \"AJUSTE_CIERRE\"", 0), kSqlSuccess);
  std::unique_ptr<ISQLCursor> cursor;
  ASSERT_EQ(command->execute(cursor), kSqlSuccess);
  struct Column {
    std::string name;
    SqlType type;
    std::int16_t precision;
    std::int16_t scale;
    bool nullable;
  };
  const Column expected[] = {
      {"AJCI_ID", SqlType::Int32, 10, 0, false},  {"AJCI_FECINI", SqlType::Date, 0, 0, true},
      {"AJCI_FECFIN", SqlType::Date, 0, 0, true}, {"AJCI_PORC", SqlType::Bcd, 15, 4, true},
      {"AJCI_FACTOR", SqlType::Bcd, 15, 4, true},
  };
  std::uint16_t count = 0;
  ASSERT_EQ(cursor->getColumnCount(count), kSqlSuccess);
  // Five columns, numbered from 1, so indexes 0 and 6 are the first values out of range on each
  // side.
  ASSERT_EQ(count, std::size(expected));
  for (std::uint16_t i = 1; i <= count; ++i) {
    const Column& e = expected[i - 1];
    SCOPED_TRACE(e.name);
    std::string name;
    SqlType type;
    SqlSubType subType;
    std::int16_t precision = -1, scale = -1;
    // Each out value starts opposite to the expectation, so a getter that succeeds without writing
    // shows up as a mismatch.
    bool nullable = !e.nullable, readOnly = true;
    EXPECT_EQ(cursor->getColumnName(i, name), kSqlSuccess);
    EXPECT_EQ(cursor->getColumnType(i, type, subType), kSqlSuccess);
    EXPECT_EQ(cursor->getColumnPrecision(i, precision), kSqlSuccess);
    EXPECT_EQ(cursor->getColumnScale(i, scale), kSqlSuccess);
    EXPECT_EQ(cursor->isNullable(i, nullable), kSqlSuccess);
    EXPECT_EQ(cursor->isReadOnly(i, readOnly), kSqlSuccess);
    EXPECT_EQ(name, e.name);
    EXPECT_EQ(type, e.type);
    EXPECT_EQ(precision, e.precision);
    EXPECT_EQ(scale, e.scale);
    EXPECT_EQ(nullable, e.nullable);
    EXPECT_FALSE(readOnly);
  }
  std::string name;
  EXPECT_EQ(cursor->getColumnName(0, name), kSqlOutOfRange);
  EXPECT_EQ(cursor->getColumnName(6, name), kSqlOutOfRange);
}

TEST_F(FirebirdStatement, ReadsDecimalsExactlyAndRefusesThemAsIntegers) {
  std::unique_ptr<ISQLCommand> command;
  ASSERT_EQ(Conn().getSQLCommand(command), kSqlSuccess);
  // The first row by AJCI_ID has factor 0.8 and start date 2023-03-01. The second column is
  // computed, not a table column.
  ASSERT_EQ(command->prepare("select AJCI_FACTOR, AJCI_ID * 2, AJCI_FECINI from AJUSTE_CIERRE "
                             "order by AJCI_ID",
                             0),
            kSqlSuccess);
  std::unique_ptr<ISQLCursor> cursor;
  ASSERT_EQ(command->execute(cursor), kSqlSuccess);
  ASSERT_EQ(cursor->next(), kSqlSuccess);
  TBcd factor;
  bool isNull = true;
  ASSERT_EQ(cursor->getBcd(1, factor, isNull), kSqlSuccess);
  EXPECT_FALSE(isNull);
  EXPECT_EQ(BcdToStr(factor, '.'), "0.8");
  EXPECT_EQ(BcdPrecision(factor), 15);
  EXPECT_EQ(BcdScale(factor), 4);
  std::int32_t asInteger = 0;
  // A decimal column refuses the integer getter with kSqlInvalidFieldType instead of converting
  // it.
  EXPECT_EQ(cursor->getLong(1, asInteger, isNull), kSqlInvalidFieldType);
  SQLColumnBuffer tooFew[2];
  // Two buffers for three columns: getRow refuses the call with kSqlOutOfRange.
  EXPECT_EQ(cursor->getRow(tooFew, 2), kSqlOutOfRange);
  bool readOnly = false;
  // A computed column reports read-only, unlike the table columns in
  // DescribesTheAdjustmentColumns.
  EXPECT_EQ(cursor->isReadOnly(2, readOnly), kSqlSuccess);
  EXPECT_TRUE(readOnly);
  std::int32_t day = 0;
  ASSERT_EQ(cursor->getDate(3, day, isNull), kSqlSuccess);
  EXPECT_EQ(day, DayNumberFromCivil(2023, 3, 1));
}

// After the last row (2, 1 or none), next answers kSqlNoMoreRows every time it is called. With no
// current row, a getter and getRow both answer kSqlEof.
TEST_F(FirebirdStatement, FetchAnswersRowsThenNoMoreRowsAndStaysThere) {
  struct Case {
    const char* sql;
    int rows;
  };
  const Case cases[] = {
      {"select AJCI_ID from AJUSTE_CIERRE", 2},
      {"select AJCI_ID from AJUSTE_CIERRE where AJCI_ID = 1", 1},
      {"select AJCI_ID from AJUSTE_CIERRE where 1 = 0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    std::unique_ptr<ISQLCommand> command;
    ASSERT_EQ(Conn().getSQLCommand(command), kSqlSuccess);
    ASSERT_EQ(command->prepare(c.sql, 0), kSqlSuccess);
    std::unique_ptr<ISQLCursor> cursor;
    ASSERT_EQ(command->execute(cursor), kSqlSuccess);
    for (int i = 0; i < c.rows; ++i) EXPECT_EQ(cursor->next(), kSqlSuccess);
    EXPECT_EQ(cursor->next(), kSqlNoMoreRows);
    EXPECT_EQ(cursor->next(), kSqlNoMoreRows);
    std::int32_t v = 0;
    bool isNull = false;
    EXPECT_EQ(cursor->getLong(1, v, isNull), kSqlEof);
    SQLColumnBuffer buffer{.data = &v, .size = sizeof v};
    EXPECT_EQ(cursor->getRow(&buffer, 1), kSqlEof);
  }
}

// The cases run in order on one database, so each count depends on the ones before. The insert
// makes 3 rows, the insert-select copies those 3, IDs 2 and 3 match > 1, MARCAS N 1 and 2 match <
// 3, and the last delete removes all 3.
TEST_F(FirebirdStatement, ReportsTheRowsEachStatementAffected) {
  struct Case {
    const char* sql;
    std::uint32_t rows;
  };
  const Case cases[] = {
      {"insert into AJUSTE_CIERRE (AJCI_ID) values (3)", 1},
      {"insert into MARCAS select AJCI_ID from AJUSTE_CIERRE", 3},
      {"update AJUSTE_CIERRE set AJCI_FACTOR = 0.9 where AJCI_ID > 1", 2},
      {"update AJUSTE_CIERRE set AJCI_FACTOR = 0.9 where AJCI_ID = 99", 0},
      {"delete from MARCAS where N < 3", 2},
      {"delete from AJUSTE_CIERRE", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    std::unique_ptr<ISQLCommand> command;
    ASSERT_EQ(Conn().getSQLCommand(command), kSqlSuccess);
    ASSERT_EQ(command->prepare(c.sql, 0), kSqlSuccess) << ErrorText(*command);
    std::unique_ptr<ISQLCursor> cursor;
    ASSERT_EQ(command->execute(cursor), kSqlSuccess) << ErrorText(*command);
    // rows starts at 99, so a call that leaves it unwritten fails the comparison.
    std::uint32_t rows = 99;
    EXPECT_EQ(command->getRowsAffected(rows), kSqlSuccess);
    EXPECT_EQ(rows, c.rows);
  }
}

// One prepared insert runs seven times with decimals of different scales, from "19" with scale 0
// to "0.12345" with scale 5.
TEST_F(FirebirdStatement, OneStatementTakesDecimalsOfEveryScaleInTurn) {
  // Each execution binds as its value needs; an earlier one never shapes a later one.
  const char* values[] = {"0.8", "19", "0.8125", "0.12345", "-3.5", "922337203685.4775", "0"};
  std::unique_ptr<ISQLCommand> command;
  ASSERT_EQ(Conn().getSQLCommand(command), kSqlSuccess);
  ASSERT_EQ(command->prepare("insert into AJUSTE_CIERRE (AJCI_ID, AJCI_FACTOR) values (?, ?)", 2),
            kSqlSuccess);
  std::int32_t id = 100;
  for (const char* value : values) {
    SCOPED_TRACE(value);
    const TBcd bcd = StrToBcd(value, '.');
    ++id;
    ASSERT_EQ(command->setParameter(1, ParamDirection::Input, SqlType::Int32, SqlSubType::None, 4,
                                    0, 0, &id, false),
              kSqlSuccess);
    // Precision and scale come from each value's own TBcd, so they change between executions of
    // the same prepared command.
    ASSERT_EQ(command->setParameter(2, ParamDirection::Input, SqlType::FmtBcd, SqlSubType::None,
                                    sizeof bcd, BcdPrecision(bcd), BcdScale(bcd), &bcd, false),
              kSqlSuccess);
    std::unique_ptr<ISQLCursor> cursor;
    ASSERT_EQ(command->execute(cursor), kSqlSuccess) << ErrorText(*command);
  }
  const auto rows =
      Rows(Conn(), "select AJCI_FACTOR from AJUSTE_CIERRE where AJCI_ID > 100 order by AJCI_ID");
  std::vector<std::string> stored;
  for (const auto& row : rows) stored.push_back(row[0]);
  // NUMERIC(15,4): the server rounds the value with five decimals.
  EXPECT_EQ(stored, (std::vector<std::string>{"0.8", "19", "0.8125", "0.1235", "-3.5",
                                              "922337203685.4775", "0"}));
}

// The first two cases fail at execute, on a duplicate of existing key 1 and on a null key. The
// other two fail at prepare, on a missing table and on bad syntax.
TEST_F(FirebirdStatement, RejectedStatementsAnswerAServerCodeWithTheServersText) {
  struct Case {
    const char* sql;
    bool failsAtPrepare;
    std::string textStart;
  };
  const Case cases[] = {
      {"insert into AJUSTE_CIERRE (AJCI_ID) values (1)", false,
       "violation of PRIMARY or UNIQUE KEY constraint \""},
      {"insert into AJUSTE_CIERRE (AJCI_FACTOR) values (1)", false,
       "validation error for column \"AJUSTE_CIERRE\".\"AJCI_ID\", value \"*** null ***\""},
      {"select * from NO_SUCH_TABLE", true, "Dynamic SQL Error"},
      {"selec 1", true, "Dynamic SQL Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    std::unique_ptr<ISQLCommand> command;
    ASSERT_EQ(Conn().getSQLCommand(command), kSqlSuccess);
    SQLResult result = command->prepare(c.sql, 0);
    if (!c.failsAtPrepare) {
      ASSERT_EQ(result, kSqlSuccess) << ErrorText(*command);
      std::unique_ptr<ISQLCursor> cursor;
      result = command->execute(cursor);
    }
    EXPECT_EQ(result, kSqlServerError);
    // A server failure must be answered with a code above 100.
    EXPECT_GT(result, 100);
    const std::string text = ErrorText(*command);
    EXPECT_EQ(text.substr(0, c.textStart.size()), c.textStart) << text;
  }
  // The duplicate of key 2 runs with unchecked results, since only its message is examined; it
  // must name the table.
  const std::string duplicate = [&] {
    std::unique_ptr<ISQLCommand> command;
    Conn().getSQLCommand(command);
    command->prepare("insert into AJUSTE_CIERRE (AJCI_ID) values (2)", 0);
    std::unique_ptr<ISQLCursor> cursor;
    command->execute(cursor);
    return ErrorText(*command);
  }();
  EXPECT_NE(duplicate.find("on table \"AJUSTE_CIERRE\""), std::string::npos) << duplicate;
  // The failed inserts left nothing behind.
  EXPECT_EQ(Rows(Conn(), "select count(*) from AJUSTE_CIERRE"),
            (std::vector<std::vector<std::string>>{{"2"}}));
}

}  // namespace
