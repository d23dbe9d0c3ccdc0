/*
 * Checks the TDateTime calendar functions. A date is a double counting days from 30 December 1899,
 * with the time of day as its fraction. A day number counts 1 January of year 1 as day 1, so the
 * two differ by 693594. The tests run every conversion both ways over years 1 to 9999, including
 * negative serials before the epoch, and check that invalid dates, times and timestamps raise
 * EConvertError.
 */
#include "base/date_time.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "base/exceptions.h"

namespace {

struct DayCase {
  int year, month, day;
  double serial;
  int dayNumber;
};

TEST(DateTime, CalendarDatesSerialsAndDayNumbers) {
  // 1899-12-30 is serial 0 and day 693594. 1900-03-01 is serial 61, so 1900 has no 29 February,
  // and 1 January of year 1 is serial -693593.
  const DayCase cases[] = {
      {1899, 12, 30, 0, 693594},  {2023, 3, 30, 45015, 738609}, {1, 1, 1, -693593, 1},
      {1900, 3, 1, 61, 693655},   {2000, 2, 29, 36585, 730179}, {9999, 12, 31, 2958465, 3652059},
      {1899, 12, 29, -1, 693593}, {1970, 1, 1, 25569, 719163},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    const TDateTime d = EncodeDate(c.year, c.month, c.day);
    EXPECT_EQ(d, c.serial);
    EXPECT_EQ(DateToDayNumber(d), c.dayNumber);
    EXPECT_EQ(DayNumberToDate(c.dayNumber), d);
    int y = 0, m = 0, dd = 0;
    DecodeDate(d, y, m, dd);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(dd, c.day);
  }
  // Day numbers from a damaged packet reach this too: no overflow at the limits.
  EXPECT_EQ(DayNumberToDate(INT32_MIN), -2147483648.0 - 693594);
  EXPECT_EQ(DayNumberToDate(INT32_MAX), 2147483647.0 - 693594);
}

TEST(DateTime, InvalidDatesAndTimesAreRefused) {
  // The refused dates are: 29 February in non-leap years, 1900 included; years 0 and 10000; month
  // 13; 31 April; and day 0.
  const int dates[][3] = {{2023, 2, 29}, {1900, 2, 29}, {0, 1, 1},   {10000, 1, 1},
                          {2023, 13, 1}, {2023, 4, 31}, {2023, 1, 0}};
  for (const auto& d : dates) {
    TDateTime out = 0;
    EXPECT_FALSE(TryEncodeDate(d[0], d[1], d[2], out)) << d[0] << "-" << d[1] << "-" << d[2];
  }
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  // The accepted ranges are hours 0 to 23, minutes and seconds 0 to 59, and milliseconds 0 to 999.
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

TEST(DateTime, TimeOfDaySplitsAndRounds) {
  struct Case {
    TDateTime value;
    int hour, minute, second, msec;
    int dayNumber;
  };
  const Case cases[] = {
      {0.5, 12, 0, 0, 0, 693594},
      {EncodeDate(2023, 3, 30) + EncodeTime(14, 5, 9, 250), 14, 5, 9, 250, 738609},
      // Before 1899-12-30 the fraction still counts forward from midnight.
      {-1.25, 6, 0, 0, 0, 693593},
      // A hair before midnight rounds up to the next day in both the date and the time.
      {1.0 - 1e-10, 0, 0, 0, 0, 693595},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(c.value, h, m, s, ms);
    EXPECT_EQ(h, c.hour);
    EXPECT_EQ(m, c.minute);
    EXPECT_EQ(s, c.second);
    EXPECT_EQ(ms, c.msec);
    EXPECT_EQ(DateToDayNumber(c.value), c.dayNumber);
    // TimeToMSecs must agree with the parts that DecodeTime gives.
    EXPECT_EQ(TimeToMSecs(c.value), ((c.hour * 60 + c.minute) * 60 + c.second) * 1000 + c.msec);
  }
}

TEST(DateTime, DateAndTimePartsAndMillisecondStamp) {
  const TDateTime v = EncodeDate(2023, 3, 30) + EncodeTime(6, 0, 0, 0);
  EXPECT_EQ(DateOf(v), EncodeDate(2023, 3, 30));
  // The stamp is the day number times 86,400,000 plus the milliseconds of the day: 738609 days
  // plus 6 hours of 3,600,000 each.
  EXPECT_EQ(DateTimeToMSecs(v), 738609.0 * 86400000 + 6 * 3600000);
  EXPECT_DOUBLE_EQ(MSecsToDateTime(DateTimeToMSecs(v)), v);
  // Day 693593 at 06:00 maps back to -1.25: day -1, with .25 as the time.
  EXPECT_EQ(MSecsToDateTime(693593.0 * 86400000 + 6 * 3600000), -1.25);
  // DateOf cuts -1.25 to -1 towards zero, not down to -2.
  EXPECT_EQ(DateOf(-1.25), -1);
}

TEST(DateTime, MillisecondStampsOfTheWholeCalendarComeBack) {
  struct Case {
    int year, month, day, hour, minute, second, msec;
    double msecs;  // day number * 86,400,000 + milliseconds of the day
  };
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0, 86400000.0},
      {1, 1, 1, 12, 0, 0, 1, 86400000.0 + 43200001},
      {1899, 12, 30, 0, 0, 0, 0, 693594.0 * 86400000},
      {2026, 12, 9, 18, 30, 0, 5, 739959.0 * 86400000 + 66600005},
      // Day number 3,000,000 and its eve: the first day a range check once cut off.
      {8214, 9, 20, 23, 59, 59, 999, 2999999.0 * 86400000 + 86399999},
      {8214, 9, 21, 0, 0, 0, 0, 3000000.0 * 86400000},
      {9999, 12, 31, 23, 59, 59, 999, 3652059.0 * 86400000 + 86399999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour
                                    << ":" << c.minute << ":" << c.second << "." << c.msec);
    // Before 30 December 1899 the time of day counts away from zero.
    const TDateTime value =
        EncodeDate(c.year, c.month, c.day) +
        (c.year < 1899 ? -1 : 1) * EncodeTime(c.hour, c.minute, c.second, c.msec);
    // Exact equality is expected both ways, so no millisecond may be lost to rounding anywhere in
    // the calendar.
    EXPECT_EQ(DateTimeToMSecs(value), c.msecs);
    const TDateTime back = MSecsToDateTime(c.msecs);
    EXPECT_EQ(back, value);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDate(back, y, mo, d);
    DecodeTime(back, h, mi, s, ms);
    // Comparing vectors prints all seven fields together when one differs.
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}),
              (std::vector<int>{c.year, c.month, c.day, c.hour, c.minute, c.second, c.msec}));
  }
}

TEST(DateTime, AMillisecondStampOutsideTheCalendarFails) {
  struct Case {
    double msecs;
    const char* message;
  };
  // A stamp fails when it is below day 1 (under 86,400,000), at or past day 3652060, or not
  // finite. The message shows the value rounded to a whole millisecond, so 3652059 × 86,400,000 +
  // 86,399,999.75 appears as 315537984000000, the first millisecond of year 10000.
  const Case cases[] = {
      {0, "'0' is not a valid timestamp"},  // day 0, the year before 1
      {86400000.0 - 1, "'86399999' is not a valid timestamp"},
      {-86400000.0, "'-86400000' is not a valid timestamp"},
      {3652060.0 * 86400000, "'315537984000000' is not a valid timestamp"},  // 1 January 10000
      // Rounds up into 10000.
      {3652059.0 * 86400000 + 86399999.75, "'315537984000000' is not a valid timestamp"},
      {std::numeric_limits<double>::infinity(), "'inf' is not a valid timestamp"},
      {std::numeric_limits<double>::quiet_NaN(), "'nan' is not a valid timestamp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msecs);
    try {
      MSecsToDateTime(c.msecs);
      ADD_FAILURE() << "no failure";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(DateTime, LeapYearsAndMonthLengths) {
  // Years divisible by 4 are leap years, except centuries not divisible by 400, as 1900 and 2000
  // show.
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DaysInMonth(2023, 12), 31);
}

TEST(DateTime, ClockGivesTodayWithoutTime) {
  // Date() has no fraction. Now() lies from the start of today up to 0.0001 day (about 8.6
  // seconds) past its end, allowing for midnight passing between the calls.
  const TDateTime today = Date();
  EXPECT_EQ(today, DateOf(today));
  EXPECT_GE(Now(), today);
  EXPECT_LT(Now(), today + 1.0001);
  EXPECT_GT(today, EncodeDate(2020, 1, 1));
}

}  // namespace
