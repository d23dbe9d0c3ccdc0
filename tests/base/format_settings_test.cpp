/*
 * Checks FormatSettings and the text functions that read it. The tests cover dates written and
 * read by a short date pattern, two-digit years placed against a reference year, and times on 12-
 * and 24-hour clocks with regional AM/PM strings. They also cover combined date-time text and
 * doubles in general format with a regional decimal separator. Each test sets only the fields it
 * needs with designated initialisers, leaving the rest at their defaults. Most rows are written
 * with one function and read back with its Try counterpart, and the throwing forms are checked to
 * raise EConvertError.
 */
#include "base/format_settings.h"

#include <gtest/gtest.h>

#include "base/exceptions.h"

namespace {

TEST(FormatSettings, DefaultIsDayMonthYear) {
  const FormatSettings fs = FormatSettings::Default();
  EXPECT_EQ(fs.ShortDateFormat, "dd/MM/yyyy");
  EXPECT_EQ(fs.DateSeparator, '/');
  EXPECT_EQ(fs.LongTimeFormat, "HH:mm:ss");
  EXPECT_EQ(fs.TimeSeparator, ':');
  EXPECT_EQ(fs.DecimalSeparator, '.');
}

TEST(FormatSettings, ShortDateFormatsWriteAndReadBack) {
  struct Case {
    const char* format;
    char sep;
    int year, month, day;
    const char* text;
  };
  // A '/' in the pattern becomes DateSeparator. The '-' in "yyyy-MM-dd" is literal and stays even
  // when the separator is '/'. Lower-case "mm" still means month in a date pattern, and single
  // letters write no leading zero.
  const Case cases[] = {
      {"dd/MM/yyyy", '/', 2023, 3, 30, "30/03/2023"},
      {"dd/MM/yyyy", '.', 2023, 3, 5, "05.03.2023"},
      {"d/MM/yy", '/', 2023, 3, 5, "5/03/23"},
      {"d/MM/yy", '-', 1999, 12, 31, "31-12-99"},
      {"M/d/yyyy", '/', 2023, 3, 30, "3/30/2023"},
      {"M/d/yyyy", '/', 2023, 11, 5, "11/5/2023"},
      {"yyyy-MM-dd", '-', 2023, 3, 30, "2023-03-30"},
      {"yyyy-MM-dd", '/', 2023, 3, 30, "2023-03-30"},
      {"dd/mm/yyyy", '/', 2023, 3, 30, "30/03/2023"},
      {"'Day' d/M/yyyy", '/', 2023, 3, 5, "Day 5/3/2023"},
      {"dd/MM/yyyy", '/', 1, 1, 1, "01/01/0001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.text);
    const FormatSettings fs = FormatSettings{.ShortDateFormat = c.format, .DateSeparator = c.sep};
    const TDateTime d = EncodeDate(c.year, c.month, c.day);
    EXPECT_EQ(DateToStr(d, fs), c.text);
    if (c.format[0] == '\'') continue;  // literal text is written, not read
    TDateTime back = 0;
    // 2026 is the reference year for two-digit years.
    ASSERT_TRUE(TryStrToDate(c.text, back, fs, 2026));
    EXPECT_EQ(back, d);
  }
}

TEST(FormatSettings, TwoDigitYearsReadWithinFiftyYearsOfNow) {
  const FormatSettings fs = FormatSettings{.ShortDateFormat = "d/MM/yy", .DateSeparator = '/'};
  // With reference year 2026, two-digit years fall between 1976 and 2075: 76 gives 1976, 75 gives
  // 2075, and 00 gives 2000. Four digits are taken as written, so 0076 is year 76.
  const std::pair<const char*, int> cases[] = {
      {"1/01/76", 1976}, {"1/01/75", 2075},   {"1/01/00", 2000}, {"1/01/99", 1999},
      {"1/01/26", 2026}, {"1/01/1875", 1875}, {"1/01/0076", 76},
  };
  for (const auto& [text, year] : cases) {
    TDateTime d = 0;
    ASSERT_TRUE(TryStrToDate(text, d, fs, 2026)) << text;
    int y = 0, m = 0, day = 0;
    DecodeDate(d, y, m, day);
    EXPECT_EQ(y, year) << text;
  }
  // Every date within the window reads back as written.
  for (int year = 1977; year <= 2075; year += 7) {
    const TDateTime d = EncodeDate(year, 6, 15);
    TDateTime back = 0;
    ASSERT_TRUE(TryStrToDate(DateToStr(d, fs), back, fs, 2026)) << year;
    EXPECT_EQ(back, d) << year;
  }
}

TEST(FormatSettings, BadDatesAreRefused) {
  const FormatSettings fs;
  // The refused texts are: a missing year, the wrong separator, trailing text or a time, a zero or
  // too-large day or month, extra or empty fields, and year 10000.
  const char* bad[] = {"",           "30/03",      "31/04/2023",    "29/02/2023",
                       "30-03-2023", "aa/03/2023", "30/03/2023x",   "30/03/2023 10:00",
                       "00/03/2023", "30/13/2023", "030/03/2023/1", "30//2023",
                       "30/03/10000"};
  for (const char* text : bad) {
    TDateTime d = 0;
    EXPECT_FALSE(TryStrToDate(text, d, fs, 2026)) << text;
  }
  try {
    StrToDate("31/02/2023", fs);
    FAIL();
  } catch (const EConvertError& e) {
    // The message quotes the text in single quotes.
    EXPECT_EQ(e.Message(), "'31/02/2023' is not a valid date");
  }
  TDateTime d = 0;
  // Spaces around the text are accepted.
  EXPECT_TRUE(TryStrToDate(" 30/03/2023 ", d, fs, 2026));
}

TEST(FormatSettings, TimesWithTwelveAndTwentyFourHourClocks) {
  struct Case {
    const char* format;
    int hour, minute, second;
    const char* text;
  };
  // An AM/PM marker ("tt", "AM/PM", "am/pm", "a/p") switches 'h' to the 12-hour clock, where
  // midnight and noon are 12. The marker's case in the pattern sets the case written. Without a
  // marker, "h:mm:ss" writes 14. "nn" is minutes, like "mm".
  const Case cases[] = {
      {"HH:mm:ss", 14, 5, 9, "14:05:09"},     {"H:mm:ss", 9, 5, 0, "9:05:00"},
      {"h:mm:ss tt", 14, 5, 9, "2:05:09 PM"}, {"h:mm:ss tt", 0, 30, 0, "12:30:00 AM"},
      {"hh:mm AM/PM", 12, 0, 0, "12:00 PM"},  {"hh:nn am/pm", 9, 7, 0, "09:07 am"},
      {"h:mm a/p", 23, 59, 0, "11:59 p"},     {"tt h:mm:ss", 8, 1, 2, "AM 8:01:02"},
      {"h:mm:ss", 14, 5, 9, "14:05:09"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    FormatSettings fs = FormatSettings{.LongTimeFormat = c.format};
    const TDateTime t = EncodeTime(c.hour, c.minute, c.second, 0);
    EXPECT_EQ(TimeToStr(t, fs), c.text);
    TDateTime back = -1;
    ASSERT_TRUE(TryStrToTime(c.text, back, fs));
    EXPECT_EQ(TimeToMSecs(back), TimeToMSecs(t));
  }
}

TEST(FormatSettings, RegionalDesignatorsAndSeparators) {
  FormatSettings fs = FormatSettings{.LongTimeFormat = "h.mm.ss tt"};
  fs.TimeSeparator = '.';
  // The AM/PM strings contain spaces and the separator itself, yet they still read back.
  fs.TimeAMString = "a. m.";
  fs.TimePMString = "p. m.";
  const TDateTime t = EncodeTime(15, 4, 3, 0);
  EXPECT_EQ(TimeToStr(t, fs), "3.04.03 p. m.");
  TDateTime back = 0;
  ASSERT_TRUE(TryStrToTime("3.04.03 p. m.", back, fs));
  EXPECT_EQ(TimeToMSecs(back), TimeToMSecs(t));
  // Each ':' in the pattern becomes TimeSeparator, and "zzz" writes three-digit milliseconds, so
  // 45 becomes 045.
  EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", EncodeTime(1, 2, 3, 45), fs), "01.02.03.045");
}

TEST(FormatSettings, BadTimesAreRefused) {
  const FormatSettings fs = FormatSettings::Default();
  // The refused texts are: hour 25, an hour alone, 13 with PM, 0 with AM, minute 60, four fields,
  // letters, and an unknown marker.
  const char* bad[] = {"",      "25:00",   "12",    "13:00 PM", "0:30 AM",
                       "12:60", "1:2:3:4", "ab:cd", "10:00 XM"};
  for (const char* text : bad) {
    TDateTime t = 0;
    EXPECT_FALSE(TryStrToTime(text, t, fs)) << text;
  }
  EXPECT_THROW(StrToTime("25:00", fs), EConvertError);
}

TEST(FormatSettings, DateTimeTextCombinesBoth) {
  const FormatSettings fs = FormatSettings::Default();
  const TDateTime d = EncodeDate(2023, 3, 30);
  // A date with no fraction is written without a time. With a time, the LongTimeFormat text
  // follows after a space.
  EXPECT_EQ(DateTimeToStr(d, fs), "30/03/2023");
  EXPECT_EQ(DateTimeToStr(d + EncodeTime(14, 5, 9, 0), fs), "30/03/2023 14:05:09");
  EXPECT_EQ(StrToDateTime("30/03/2023 14:05:09", fs), d + EncodeTime(14, 5, 9, 0));
  EXPECT_EQ(StrToDateTime("30/03/2023", fs), d);
  EXPECT_THROW(StrToDateTime("30/03/2023 x", fs), EConvertError);
}

TEST(FormatSettings, FloatsInGeneralFormat) {
  // The rows show 0.1 + 0.2 written as 0,3. 123456789012345 is written plain, but 1e15 and small
  // values like 1.5e-10 take an exponent. The exponent follows 'E' with no plus sign or padding,
  // while 0.00001 is written plain.
  const std::pair<double, const char*> cases[] = {
      {0.8, "0,8"},         {16, "16"},
      {-0.05, "-0,05"},     {0, "0"},
      {0.1 + 0.2, "0,3"},   {1e20, "1E20"},
      {1.5e-10, "1,5E-10"}, {123456789012345, "123456789012345"},
      {1e15, "1E15"},       {0.00001, "0,00001"},
      {-2.5e-7, "-2,5E-7"},
  };
  const FormatSettings fs = FormatSettings{.DecimalSeparator = ','};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(FloatToStr(value, fs), text) << value;
    double back = 0;
    ASSERT_TRUE(TryStrToFloat(text, back, fs)) << text;
    EXPECT_DOUBLE_EQ(back, value) << text;
  }
  double v = 0;
  EXPECT_FALSE(TryStrToFloat("0.8", v, fs));  // not the regional separator
  // A value past the double range is refused.
  EXPECT_FALSE(TryStrToFloat("1e999", v, fs));
  EXPECT_FALSE(TryStrToFloat("", v, fs));
  EXPECT_THROW(StrToFloat("x", fs), EConvertError);
  // Currency text drops trailing zeros and uses the regional separator.
  EXPECT_EQ(CurrToStr(Currency::FromRaw(8000), fs), "0,8");
}

}  // namespace
