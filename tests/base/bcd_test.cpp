/*
 * Checks the packed decimal type TBcd. The tests cover text conversion, normalisation to a
 * precision and scale, comparison, fixed-decimal output, conversions with Currency, integers and
 * doubles, and validity checks on raw bytes. Most tests run a table of cases through one function
 * and its inverse, so each row states both the accepted input and what comes back. The throwing
 * forms StrToBcd and NormalizeBcd are checked beside TryStrToBcd and TryNormalizeBcd, which return
 * false instead.
 */
#include "base/bcd.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/exceptions.h"

namespace {

TEST(Bcd, LayoutOfThePackedBytes) {
  const TBcd b = StrToBcd("-12.345", '.');
  // -12.345 packs as five digits. SignSpecialPlaces holds the sign bit 0x80 OR'd with the scale 3.
  // The digits go two per byte from the high nibble: 0x12, 0x34, then 5 with a zero low nibble,
  // and every later byte stays zero.
  EXPECT_EQ(b.Precision, 5);
  EXPECT_EQ(b.SignSpecialPlaces, 0x80 | 3);
  EXPECT_EQ(b.Fraction[0], 0x12);
  EXPECT_EQ(b.Fraction[1], 0x34);
  EXPECT_EQ(b.Fraction[2], 0x50);
  for (int i = 3; i < 16; ++i) EXPECT_EQ(b.Fraction[i], 0) << i;

  // Normalising to precision 15 and scale 4 leaves 11 integer digits in nibbles 0 to 10. The first
  // fraction digit, 8, is then nibble 11: the low half of byte 5, hence 0x08. The scale byte
  // carries 4 with no sign bit.
  const TBcd n = NormalizeBcd(StrToBcd("0.8", '.'), 15, 4);
  EXPECT_EQ(n.Precision, 15);
  EXPECT_EQ(n.SignSpecialPlaces, 4);
  const std::uint8_t digits[8] = {0, 0, 0, 0, 0, 0x08, 0, 0};  // 00000000000.8000
  EXPECT_EQ(std::memcmp(n.Fraction, digits, 8), 0);
}

TEST(Bcd, TextRoundTrips) {
  struct Case {
    const char* text;
    char sep;
    const char* shown;
    int precision, scale;
  };
  // Each row gives text, separator, expected text, precision and scale. Leading zeros, a plus sign
  // and surrounding spaces are dropped, and "-0" loses its sign. Trailing fractional zeros stay in
  // the stored value but not in the printed one: "19.0000" has precision 6 and scale 4 yet prints
  // as 19.
  const Case cases[] = {
      {"0.8", '.', "0.8", 1, 1},
      {"0,80", ',', "0,8", 2, 2},
      {"19.0000", '.', "19", 6, 4},
      {"-0.05", '.', "-0.05", 2, 2},
      {"0", '.', "0", 1, 0},
      {"-0", '.', "0", 1, 0},
      {" 007 ", '.', "7", 1, 0},
      {"12345678901234567890.1234", '.', "12345678901234567890.1234", 24, 4},
      {".5", '.', "0.5", 1, 1},
      {"5.", '.', "5", 1, 0},
      {"+16", '.', "16", 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TBcd b;
    ASSERT_TRUE(TryStrToBcd(c.text, c.sep, b));
    EXPECT_EQ(BcdToStr(b, c.sep), c.shown);
    EXPECT_EQ(BcdPrecision(b), c.precision);
    EXPECT_EQ(BcdScale(b), c.scale);
  }
}

TEST(Bcd, BadTextIsRefusedWithTheValueInTheMessage) {
  // The refused texts are: empty text, letters, a trailing letter, the other separator, an
  // exponent, a lone separator, a doubled sign, an embedded space, and 65 digits.
  const char* bad[] = {
      "",    "abc", "1.5x",
      "1,5", "1e3", ".",
      "--1", "1 2", "12345678901234567890123456789012345678901234567890123456789012345"};
  for (const char* text : bad) {
    TBcd b;
    EXPECT_FALSE(TryStrToBcd(text, '.', b)) << text;
  }
  // The widest value that fits 16 bytes: 32 digits, trailing fractional zeros given up first.
  TBcd widest;
  // 28 integer digits plus "9012000" gives 35 digits. Dropping the three trailing zeros leaves 28
  // + 4 = 32.
  ASSERT_TRUE(TryStrToBcd("-1234567890123456789012345678.9012000", '.', widest));
  EXPECT_EQ(BcdPrecision(widest), 32);
  EXPECT_EQ(BcdToStr(widest, '.'), "-1234567890123456789012345678.9012");
  // Asking for 33 digits fails, since 16 bytes hold only 32 nibbles.
  EXPECT_FALSE(TryNormalizeBcd(widest, widest, 33, 4));
  // 1e40 has 41 integer digits, more than 32 fit, so the throwing conversion raises EOverflow.
  EXPECT_THROW(DoubleToBcd(1e40), EOverflow);
  try {
    // The message repeats the input as given, without quotes.
    StrToBcd("0,8a", ',');
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "0,8a is not a valid BCD value");
  }
}

TEST(Bcd, ComparesByValue) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Comparison goes by value, not by stored precision or scale, so trailing zeros and a negative
  // zero compare equal. Each row is also checked reversed, which requires the sign of the result
  // to flip.
  const Case cases[] = {
      {"0.8", "0.8000", 0},  {"16", "16.0", 0},  {"0", "-0.000", 0},
      {"0.8", "0.75", 1},    {"-1", "0.5", -1},  {"-2", "-1", -1},
      {"100", "99.9999", 1}, {"0.0001", "0", 1}, {"12.5", "12.50001", -1},
  };
  for (const auto& c : cases) {
    const TBcd a = StrToBcd(c.a, '.');
    const TBcd b = StrToBcd(c.b, '.');
    EXPECT_EQ(BcdCompare(a, b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(BcdCompare(b, a), -c.expected) << c.b << " vs " << c.a;
  }
  // == follows the same value comparison even though the two sides have precision 1 and 15.
  EXPECT_TRUE(StrToBcd("0.8", '.') == NormalizeBcd(StrToBcd("0.8", '.'), 15, 4));
}

TEST(Bcd, NormalisesToPrecisionAndScale) {
  struct Case {
    const char* in;
    int precision, scale;
    const char* out;  // null: does not fit
  };
  // Rounding at the scale goes half away from zero: 1.23456 gives 1.2346, -1.23455 gives -1.2346,
  // and 9.99995 gives 10. A result needing more than 15 - 4 = 11 integer digits fails, including
  // 99999999999.99995, which rounds up to 12.
  const Case cases[] = {
      {"0.8", 15, 4, "0.8"},
      {"1.23456", 15, 4, "1.2346"},
      {"-1.23455", 15, 4, "-1.2346"},
      {"99999999999.99995", 15, 4, nullptr},
      {"9.99995", 15, 4, "10"},
      {"12345678901", 15, 4, "12345678901"},
      {"123456789012", 15, 4, nullptr},
      {"-0.00004", 15, 4, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    TBcd out;
    const bool ok = TryNormalizeBcd(StrToBcd(c.in, '.'), out, c.precision, c.scale);
    ASSERT_EQ(ok, c.out != nullptr);
    if (!ok) continue;
    EXPECT_EQ(BcdToStr(out, '.'), c.out);
    EXPECT_EQ(BcdPrecision(out), c.precision);
    EXPECT_EQ(BcdScale(out), c.scale);
    // A negative value that rounds to zero, such as -0.00004, must not keep its sign.
    EXPECT_FALSE(IsBcdNegative(out) && IsBcdZero(out));
  }
  EXPECT_THROW(NormalizeBcd(StrToBcd("123456789012", '.'), 15, 4), EOverflow);
}

TEST(Bcd, WritesFixedDecimals) {
  struct Case {
    const char* in;
    int scale;
    char sep;
    const char* out;
  };
  // Output always has exactly the given number of decimals, rounded half away from zero: -1.235
  // gives -1.24 and 1234.5 gives 1235. A negative value that rounds to zero is written unsigned:
  // -0.004 gives 0.00.
  const Case cases[] = {
      {"32900", 2, '.', "32900.00"}, {"0.8", 4, '.', "0.8000"},  {"0.05", 2, ',', "0,05"},
      {"-1.235", 2, '.', "-1.24"},   {"-0.004", 2, '.', "0.00"}, {"0", 3, '.', "0.000"},
      {"1234.5", 0, '.', "1235"},    {"100", 0, '.', "100"},     {"0.0001", 4, '.', "0.0001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(BcdToFixedStr(StrToBcd(c.in, '.'), c.scale, c.sep), c.out);
  }
}

TEST(Bcd, ConvertsToAndFromNumbers) {
  // As the rows show, the raw Currency value is the amount times 10,000, so 0.8 is 8000 and
  // -1.23455 rounds to -12346.
  EXPECT_EQ(BcdToCurrency(StrToBcd("0.8", '.')).Raw(), 8000);
  EXPECT_EQ(BcdToCurrency(StrToBcd("-1.23455", '.')).Raw(), -12346);
  // 10^15 scaled by 10,000 is too large for the raw value, so conversion throws.
  EXPECT_THROW(BcdToCurrency(StrToBcd("1000000000000000", '.')), EOverflow);
  EXPECT_EQ(BcdToStr(CurrencyToBcd(Currency::FromRaw(-500)), '.'), "-0.05");
  EXPECT_EQ(BcdScale(CurrencyToBcd(Currency::FromRaw(8000))), 4);
  // The lowest 64-bit integer is written as a subtraction because the literal 9223372036854775808
  // does not fit a signed long long.
  EXPECT_EQ(BcdToStr(IntegerToBcd(-9223372036854775807 - 1), '.'), "-9223372036854775808");
  EXPECT_DOUBLE_EQ(BcdToDouble(StrToBcd("-12.345", '.')), -12.345);
  // The double's digits are written in full, so 0.1 + 0.2 comes out as 0.30000000000000004 and
  // 1e20 as 21 plain digits.
  EXPECT_EQ(BcdToStr(DoubleToBcd(0.1 + 0.2), '.'), "0.30000000000000004");
  EXPECT_EQ(BcdToStr(DoubleToBcd(1e20), '.'), "100000000000000000000");
}

TEST(Bcd, InvalidBytesReadAsZero) {
  // An all-zero TBcd is both valid and zero.
  TBcd b{};
  EXPECT_TRUE(IsValidBcd(b));
  EXPECT_TRUE(IsBcdZero(b));
  b.Precision = 2;
  b.Fraction[0] = 0x1A;  // digit above 9
  EXPECT_FALSE(IsValidBcd(b));
  // Bytes that fail validation print as 0 rather than throwing.
  EXPECT_EQ(BcdToStr(b, '.'), "0");
  b.Fraction[0] = 0x12;
  b.Fraction[1] = 0x30;  // digit beyond the precision
  EXPECT_FALSE(IsValidBcd(b));
  b.Fraction[1] = 0;
  b.SignSpecialPlaces = 3;  // scale above the precision
  EXPECT_FALSE(IsValidBcd(b));
  b.SignSpecialPlaces = 0;
  // With precision 3, the digits are nibbles 0 to 2, so byte 1 holds the third digit in its high
  // half and must have zero in its low half.
  b.Precision = 3;  // the last digit is the high half of a byte
  b.Fraction[1] = 0x90;
  EXPECT_TRUE(IsValidBcd(b));
  b.Fraction[1] = 0xA0;
  EXPECT_FALSE(IsValidBcd(b));
  b.Fraction[1] = 0x91;  // the unused low half
  EXPECT_FALSE(IsValidBcd(b));
  b.Fraction[1] = 0x90;
  // Bytes after the digits must be zero too.
  b.Fraction[15] = 0x01;  // the very last nibble
  EXPECT_FALSE(IsValidBcd(b));
}

}  // namespace
