// Conversions between the client library's values and the driver interface's.
#include "db/firebird/fb_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Checks the day count in both directions on the first and last days of year 1, a leap day and 31
// December 9999, the top of the range; 2000-02-29 as 730179 shows that century leap years are
// counted.
TEST(FbValues, DayNumbersMatchTheCalendar) {
  struct Case {
    int y, m, d;
    std::int32_t dayNumber;
  };
  const Case cases[] = {
      {1, 1, 1, 1},          {1, 12, 31, 365},      {1899, 12, 30, 693594},  {1858, 11, 17, 678576},
      {2000, 2, 29, 730179}, {2023, 3, 30, 738609}, {9999, 12, 31, 3652059},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    // Each date goes to its number and back again, so the inverse mapping is checked as well as
    // the forward one.
    EXPECT_EQ(DayNumberFromCivil(c.y, c.m, c.d), c.dayNumber);
    int y = 0, m = 0, d = 0;
    CivilFromDayNumber(c.dayNumber, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
  // The client's day 0 is 17 November 1858.
  EXPECT_EQ(IscDateToDayNumber(0), DayNumberFromCivil(1858, 11, 17));
  // Worked: 738609 − 678576 = 60033, so the client's date is the day number less that of 17
  // November 1858.
  EXPECT_EQ(DayNumberToIscDate(DayNumberFromCivil(2023, 3, 30)), 60033);
}

TEST(FbValues, TimesAndTimestampsConvertWithinTheirRanges) {
  ISC_TIME t = 0;
  // The client's time counts ten units per millisecond: 86,399,999 ms, the last millisecond of a
  // day, becomes 863,999,990.
  EXPECT_TRUE(MillisecondsToIscTime(86'399'999, t));
  EXPECT_EQ(t, 863'999'990u);
  // Going back drops the remainder: 863,999,999 gives 86,399,999 and not a rounded 86,400,000,
  // which would fall outside the day.
  EXPECT_EQ(IscTimeToMilliseconds(863'999'999), 86'399'999);
  // A whole day of milliseconds and any negative value are refused, so the accepted range is 0 to
  // 86,399,999.
  EXPECT_FALSE(MillisecondsToIscTime(86'400'000, t));
  EXPECT_FALSE(MillisecondsToIscTime(-1, t));

  struct Case {
    SQLTimeStamp stamp;
    bool valid;
  };
  // Each rejected case breaks one field: 2023 has no 29 February, April has 30 days, hours stop at
  // 23, minutes at 59, the fraction at 999, and year 0 comes before year 1, the first valid year.
  const Case cases[] = {
      {{2024, 2, 29, 23, 59, 59, 999}, true}, {{2023, 2, 29, 0, 0, 0, 0}, false},
      {{2023, 4, 31, 0, 0, 0, 0}, false},     {{2023, 13, 1, 0, 0, 0, 0}, false},
      {{2023, 1, 1, 24, 0, 0, 0}, false},     {{2023, 1, 1, 0, 60, 0, 0}, false},
      {{2023, 1, 1, 0, 0, 0, 1000}, false},   {{0, 1, 1, 0, 0, 0, 0}, false},
      {{1, 1, 1, 0, 0, 0, 0}, true},
  };
  for (const auto& c : cases) {
    const SQLTimeStamp& s = c.stamp;
    SCOPED_TRACE(testing::Message() << s.Year << "-" << s.Month << "-" << s.Day << " " << s.Hour
                                    << ":" << s.Minute << ":" << s.Second << "." << s.Fraction);
    ISC_TIMESTAMP isc{};
    // ASSERT ends the test when the validity verdict is wrong, so an isc that was never filled in
    // is never converted back.
    ASSERT_EQ(SqlToIscTimestamp(s, isc), c.valid);
    if (!c.valid) continue;
    // The round trip has to restore every field, milliseconds included, for the valid stamps.
    const SQLTimeStamp back = IscTimestampToSql(isc);
    EXPECT_EQ(back.Year, s.Year);
    EXPECT_EQ(back.Month, s.Month);
    EXPECT_EQ(back.Day, s.Day);
    EXPECT_EQ(back.Hour, s.Hour);
    EXPECT_EQ(back.Minute, s.Minute);
    EXPECT_EQ(back.Second, s.Second);
    EXPECT_EQ(back.Fraction, s.Fraction);
  }
}

TEST(FbValues, ScaledIntegersAndPackedDecimalsConvertExactly) {
  struct Case {
    std::int64_t scaled;
    int scale;
    int precision;
    const char* text;
  };
  // 8000 at scale 4 is 0.8000, and the text drops the trailing zeros of the fraction. The
  // INT64_MIN rows check a magnitude whose negation does not fit in 64 bits.
  const Case cases[] = {
      {8000, 4, 15, "0.8"},
      {-1, 4, 15, "-0.0001"},
      {0, 4, 15, "0"},
      {123456789012345678, 4, 18, "12345678901234.5678"},
      {std::numeric_limits<std::int64_t>::max(), 4, 19, "922337203685477.5807"},
      {std::numeric_limits<std::int64_t>::min(), 4, 19, "-922337203685477.5808"},
      {std::numeric_limits<std::int64_t>::min(), 0, 19, "-9223372036854775808"},
      {12, 2, 9, "0.12"},
      {42, 0, 4, "42"},
      // A formatted decimal's 32 digits, most of them leading zeros.
      {8000, 4, 32, "0.8"},
      {-123456789012345678, 4, 32, "-12345678901234.5678"},
      {std::numeric_limits<std::int64_t>::min(), 4, 32, "-922337203685477.5808"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TBcd bcd = ScaledToBcd(c.scaled, c.scale, c.precision);
    EXPECT_EQ(BcdToStr(bcd, '.'), c.text);
    // The precision read back is the one requested, even at 32, where most of the digits are
    // leading zeros.
    EXPECT_EQ(BcdPrecision(bcd), c.precision);
    EXPECT_EQ(BcdScale(bcd), c.scale);
    std::int64_t back = 0;
    // ASSERT, because back only means something when the conversion reports success.
    ASSERT_TRUE(BcdToScaled(bcd, c.scale, back));
    EXPECT_EQ(back, c.scaled);
  }
}

// Every digit of a scaled integer lands in its own nibble, right-aligned to the precision, the
// nibbles past it zero: the bytes a field keeps, whatever the width of the value.
TEST(FbValues, PackedDigitsSitAtTheirColumnsWidth) {
  // The values sit on either side of digit-count steps: 99999999 to 100000000 goes from 8 to 9
  // digits, and 9999999999999999 to 10000000000000000 from 16 to 17. Both int64 limits have 19
  // digits.
  const std::int64_t values[] = {0,
                                 1,
                                 -7,
                                 90,
                                 8000,
                                 12345678,
                                 -99999999,
                                 100000000,
                                 -1234567890123456,
                                 9999999999999999,
                                 10000000000000000,
                                 std::numeric_limits<std::int64_t>::max(),
                                 std::numeric_limits<std::int64_t>::min()};
  for (const std::int64_t value : values) {
    // The magnitude comes from the decimal text with its '-' cut off, so INT64_MIN never has to be
    // negated.
    const std::string magnitude =
        value < 0 ? std::to_string(value).substr(1) : std::to_string(value);
    for (int precision = 1; precision <= kMaxBcdDigits; ++precision) {
      // The scale is capped at 4 and never exceeds the precision; for example, precision 2 gives
      // scale 2.
      const int scale = std::min(precision, 4);
      SCOPED_TRACE(testing::Message() << value << " at " << precision << "," << scale);
      const TBcd bcd = ScaledToBcd(value, scale, precision);
      // Leading zeros up to the precision, or every digit when the value is wider.
      const std::string digits =
          std::string(std::max<int>(precision - static_cast<int>(magnitude.size()), 0), '0') +
          magnitude;
      // Example: 90 at precision 4 gives "0090", four digits; at precision 1 it gives "90", two
      // digits, the value's own width.
      EXPECT_EQ(BcdPrecision(bcd), static_cast<int>(digits.size()));
      // The low bits carry the scale and 0x80 the sign: -7 at precision 1, scale 1, must give
      // 0x81.
      EXPECT_EQ(bcd.SignSpecialPlaces, scale | (value < 0 ? 0x80 : 0));
      // Every nibble of Fraction is checked, including those past the digits, which must be zero.
      for (int nibble = 0; nibble < 2 * static_cast<int>(sizeof bcd.Fraction); ++nibble) {
        const int byte = bcd.Fraction[nibble / 2];
        // The even nibble is the byte's high half, so the digits read left to right: "0090" is
        // bytes 0x00 then 0x90.
        const int digit = nibble % 2 == 0 ? byte >> 4 : byte & 0x0F;
        const int expected = nibble < static_cast<int>(digits.size())
                                 ? digits[static_cast<std::size_t>(nibble)] - '0'
                                 : 0;
        ASSERT_EQ(digit, expected) << "nibble " << nibble;
      }
    }
  }
}

TEST(FbValues, AValueWiderThanItsColumnKeepsEveryDigit) {
  struct Case {
    std::int64_t scaled;
    int precision;
    const char* text;
  };
  // NUMERIC(4,2) is stored in 16 bits, which hold 327.67: five digits; a 32-bit one holds more.
  const Case cases[] = {
      {32767, 4, "327.67"}, {123456, 4, "1234.56"}, {-2147483648, 9, "-21474836.48"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TBcd bcd = ScaledToBcd(c.scaled, 2, c.precision);
    EXPECT_EQ(BcdToStr(bcd, '.'), c.text);
    EXPECT_EQ(BcdPrecision(bcd),
              static_cast<int>(std::string_view(c.text).size()) - (c.scaled < 0 ? 2 : 1));
    EXPECT_EQ(BcdScale(bcd), 2);
    EXPECT_TRUE(IsValidBcd(bcd));
  }
}

TEST(FbValues, PackedDecimalsRoundToTheScaleOrDoNotFit) {
  struct Case {
    const char* text;
    int scale;
    bool fits;
    std::int64_t scaled;
  };
  // "0.12345" at scale 4 rounds its fifth decimal up to 1235, and the negative rounds away from
  // zero to -1235. "922337203685477.59" would be ...5900, above INT64_MAX's ...5807, and "1" at
  // scale 19 needs 10^19, so neither fits.
  const Case cases[] = {
      {"0.12345", 4, true, 1235},
      {"-0.12345", 4, true, -1235},
      {"0.8", 4, true, 8000},
      {"922337203685477.5808", 4, false, 0},
      {"-922337203685477.5809", 4, false, 0},
      {"99999999999999999999", 0, false, 0},
      // No rounding needed: the digits as they stand, zeros added for the missing decimals.
      {"19", 4, true, 190000},
      {"-0.5", 2, true, -50},
      {"0", 18, true, 0},
      {"922337203685477.5807", 4, true, INT64_MAX},
      {"-922337203685477.5808", 4, true, INT64_MIN},
      {"922337203685477.58", 4, true, 9223372036854775800},
      {"922337203685477.59", 4, false, 0},
      {"1", 19, false, 0},
      // 18 digits always fit; 19 only up to the limits of 64 bits.
      {"999999999999999999", 0, true, 999999999999999999},
      {"9999999999999999999", 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TBcd bcd = StrToBcd(c.text, '.');
    // Also as a formatted decimal of 32 digits, most of them leading zeros.
    for (const TBcd& form : {bcd, NormalizeBcd(bcd, 32, BcdScale(bcd))}) {
      std::int64_t scaled = 0;
      // Both forms have to agree, so leading zeros added by normalizing never count against the
      // fit.
      EXPECT_EQ(BcdToScaled(form, c.scale, scaled), c.fits);
      if (c.fits) {
        EXPECT_EQ(scaled, c.scaled);
      }
    }
  }
}

TEST(FbValues, FixedTextIsItsDeclaredCharactersWhateverTheirBytes) {
  constexpr int kNone = 0, kUnicodeFss = 3, kUtf8 = 4, kIso8859_1 = 21, kSjis = 5;
  // Builds a buffer the way a fixed column returns it: the text, then blanks up to the byte size.
  auto padded = [](std::string text, std::size_t bytes) {
    text.resize(bytes, ' ');
    return text;
  };
  struct Case {
    std::string buffer;
    int charset;
    std::string value;
  };
  // Worked: padded("a", 12) under UTF8 is CHAR(3), so "a" plus two blanks; "€𝄞a" fills 3 + 4 + 1 =
  // 8 of 12 bytes and is three characters, all kept; the empty CHAR(2) is two blanks.
  const Case cases[] = {
      // One byte a character: the buffer is the declared length.
      {"abc       ", kIso8859_1, "abc       "},
      {"\xF1"
       "a ",
       kIso8859_1,
       "\xF1"
       "a "},
      {"ab ", kNone, "ab "},
      // UTF8 pads CHAR(n) to 4n bytes: n characters stay, blanks of the value among them.
      {padded("a", 4), kUtf8, "a"},
      {padded("a", 12), kUtf8, "a  "},
      {padded("abc", 12), kUtf8, "abc"},
      {padded("ñ", 4), kUtf8, "ñ"},
      {padded("ñaé", 12), kUtf8, "ñaé"},
      {padded("é", 12), kUtf8, "é  "},
      {padded("Año con ñ", 40), kUtf8, "Año con ñ "},
      {padded("€𝄞a", 12), kUtf8, "€𝄞a"},
      {"𝄞𝄞𝄞", kUtf8, "𝄞𝄞𝄞"},
      {padded("", 8), kUtf8, "  "},
      // UNICODE_FSS pads to 3n bytes.
      {padded("ñ", 6), kUnicodeFss, "ñ "},
      {"€", kUnicodeFss, "€"},
      // Damaged text never reaches past the buffer, and stray bytes count one each.
      {"\xF0\x9F\x98", kUnicodeFss, "\xF0\x9F\x98"},
      {padded("\x80\x80", 8), kUtf8, "\x80\x80"},
      // Sets whose characters are not counted keep the whole buffer.
      {padded("ab", 6), kSjis, padded("ab", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.buffer << "\" in set " << c.charset);
    // The character count comes from the buffer size and the set's bytes per character, never from
    // the text, so the value's own blanks stay.
    EXPECT_EQ(FixedTextValue(c.buffer, c.charset), c.value);
  }
}

// Under dialect 3, names are split at dots outside quotes. Unquoted parts are upper-cased and
// quoted, quoted parts stay as they are, and embedded quotes are doubled. Dialect 1 passes the
// name through unchanged.
TEST(FbValues, ObjectNamesAreQuotedForDialectThree) {
  struct Case {
    int dialect;
    const char* name;
    const char* quoted;
  };
  const Case cases[] = {
      {3, "AJUSTE_CIERRE", "\"AJUSTE_CIERRE\""}, {3, "tarifa_iva", "\"TARIFA_IVA\""},
      {3, "\"already\"", "\"already\""},         {3, "S.T", "\"S\".\"T\""},
      {3, "\"a.b\".c", "\"a.b\".\"C\""},         {3, "Q\"X", "\"Q\"\"X\""},
      {1, "tarifa_iva", "tarifa_iva"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QuoteObjectName(c.name, c.dialect), c.quoted);
  }
}

}  // namespace
