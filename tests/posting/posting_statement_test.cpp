// The text of the posting call: dates as the regional settings write them, each text quoted
// with its inner quotes doubled, whatever the dates and the prefix hold.
#include "posting/posting_statement.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a label for the trace, the regional settings, the two dates, the prefix
// exactly as typed, and the whole statement expected back.
struct StatementCase {
  const char* what;
  FormatSettings settings;
  TDateTime start, end;
  const char* prefix;
  const char* statement;
};

// Default settings write day/month/four-digit year with zero padding, as the first case shows. The
// other cases vary the format: short years, month first, and dashes. Another group covers the
// prefix: a quote inside it is doubled (O'B becomes 'O''B'), an empty prefix is sent as '', and
// blanks are kept. The last group covers the dates: start after end is passed on unchanged, and
// years 1 to 9999 come with a prefix of two quotes that becomes four inside the outer pair.
TEST(PostingStatement, WritesTheDatesAsTheSettingsDoAndQuotesEveryText) {
  const TDateTime march30 = EncodeDate(2023, 3, 30);
  const TDateTime april1 = EncodeDate(2023, 4, 1);
  const StatementCase cases[] = {
      {"day-month-year", FormatSettings{}, march30, march30, "FE01",
       "select * from contado_quelmo_pref('30/03/2023', '30/03/2023', 'FE01')"},
      {"short years", FormatSettings{.ShortDateFormat = "d/MM/yy", .DateSeparator = '/'},
       EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 11), "CAJ1",
       "select * from contado_quelmo_pref('1/12/26', '11/12/26', 'CAJ1')"},
      {"month first", FormatSettings{.ShortDateFormat = "M/d/yyyy", .DateSeparator = '/'}, march30,
       april1, "CAJ1", "select * from contado_quelmo_pref('3/30/2023', '4/1/2023', 'CAJ1')"},
      {"dashes", FormatSettings{.ShortDateFormat = "dd-MM-yyyy", .DateSeparator = '-'}, march30,
       april1, "DOM", "select * from contado_quelmo_pref('30-03-2023', '01-04-2023', 'DOM')"},
      {"quote in the prefix", FormatSettings{}, march30, march30, "O'B",
       "select * from contado_quelmo_pref('30/03/2023', '30/03/2023', 'O''B')"},
      {"empty prefix", FormatSettings{}, march30, march30, "",
       "select * from contado_quelmo_pref('30/03/2023', '30/03/2023', '')"},
      {"prefix as typed, blanks kept", FormatSettings{}, march30, march30, " CAJ1 ",
       "select * from contado_quelmo_pref('30/03/2023', '30/03/2023', ' CAJ1 ')"},
      {"start after end, sent unchanged", FormatSettings{}, april1, march30, "CAJ1",
       "select * from contado_quelmo_pref('01/04/2023', '30/03/2023', 'CAJ1')"},
      {"ends of the calendar", FormatSettings{}, EncodeDate(1, 1, 1), EncodeDate(9999, 12, 31),
       "''", "select * from contado_quelmo_pref('01/01/0001', '31/12/9999', '''''')"},
  };
  // Every case runs even after one fails; SCOPED_TRACE attaches its label so the failing row is
  // named in the report.
  for (const StatementCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PostingStatement(c.start, c.end, c.prefix, c.settings), c.statement);
  }
}

}  // namespace
