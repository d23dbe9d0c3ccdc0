#include "db/firebird/fb_values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil calendar algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

constexpr std::int64_t kDayOneOffset = DaysFromCivil(1, 1, 1) - 1;
// The client counts dates from 17 November 1858 (day 0).
constexpr std::int64_t kIscEpoch = DaysFromCivil(1858, 11, 17);

static_assert(kIscDayZero == kIscEpoch - kDayOneOffset);

constexpr std::int32_t kMillisecondsPerDay = 86'400'000;

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Character sets whose text is UTF-8, with the most bytes one character takes in each.
constexpr int kUnicodeFss = 3;  // up to 3 bytes
constexpr int kUtf8 = 4;        // up to 4 bytes

}  // namespace

std::int32_t DayNumberFromCivil(int year, int month, int day) {
  return static_cast<std::int32_t>(DaysFromCivil(year, month, day) - kDayOneOffset);
}

void CivilFromDayNumber(std::int32_t dayNumber, int& year, int& month, int& day) {
  const std::int64_t z = dayNumber + kDayOneOffset + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

ISC_DATE DayNumberToIscDate(std::int32_t dayNumber) {
  return static_cast<ISC_DATE>(dayNumber - kIscDayZero);
}

bool MillisecondsToIscTime(std::int32_t milliseconds, ISC_TIME& time) {
  if (milliseconds < 0 || milliseconds >= kMillisecondsPerDay) return false;
  time = static_cast<ISC_TIME>(milliseconds) * 10;
  return true;
}

SQLTimeStamp IscTimestampToSql(const ISC_TIMESTAMP& stamp) {
  SQLTimeStamp out;
  int y = 0, m = 0, d = 0;
  CivilFromDayNumber(IscDateToDayNumber(stamp.timestamp_date), y, m, d);
  out.Year = static_cast<std::int16_t>(y);
  out.Month = static_cast<std::uint16_t>(m);
  out.Day = static_cast<std::uint16_t>(d);
  const std::int32_t ms = IscTimeToMilliseconds(stamp.timestamp_time);
  out.Hour = static_cast<std::uint16_t>(ms / 3'600'000);
  out.Minute = static_cast<std::uint16_t>(ms / 60'000 % 60);
  out.Second = static_cast<std::uint16_t>(ms / 1000 % 60);
  out.Fraction = static_cast<std::uint32_t>(ms % 1000);
  return out;
}

bool SqlToIscTimestamp(const SQLTimeStamp& stamp, ISC_TIMESTAMP& out) {
  if (stamp.Year < 1 || stamp.Month < 1 || stamp.Month > 12 || stamp.Day < 1 ||
      stamp.Day > DaysInMonth(stamp.Year, stamp.Month) || stamp.Hour > 23 || stamp.Minute > 59 ||
      stamp.Second > 59 || stamp.Fraction > 999) {
    return false;
  }
  out.timestamp_date = DayNumberToIscDate(DayNumberFromCivil(stamp.Year, stamp.Month, stamp.Day));
  const std::int32_t ms =
      ((stamp.Hour * 60 + stamp.Minute) * 60 + stamp.Second) * 1000 + stamp.Fraction;
  return MillisecondsToIscTime(ms, out.timestamp_time);
}

namespace {

// 10 to the power of n, for n up to 19.
constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  powers[0] = 1;
  for (std::size_t n = 1; n < powers.size(); ++n) powers[n] = powers[n - 1] * 10;
  return powers;
}();

// The packed byte of each number below 100: its tens in the high nibble, its units in the low.
constexpr std::array<std::uint8_t, 100> kPackedPairs = [] {
  std::array<std::uint8_t, 100> pairs{};
  for (int i = 0; i < 100; ++i) pairs[i] = static_cast<std::uint8_t>((i / 10) << 4 | i % 10);
  return pairs;
}();

}  // namespace

constinit const std::array<std::uint16_t, 10000> kPackedFours = [] {
  std::array<std::uint16_t, 10000> fours{};
  for (int i = 0; i < 10000; ++i) {
    fours[i] = static_cast<std::uint16_t>(kPackedPairs[i / 100] << 8 | kPackedPairs[i % 100]);
  }
  return fours;
}();

void PackScaledBcd(std::int64_t value, int scale, int precision, void* out) {
  // Unsigned magnitude, as the smallest int64 has no positive twin.
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const std::uint8_t sign = static_cast<std::uint8_t>(scale | (value < 0 ? 0x80 : 0));
  if (precision >= 1 && precision <= 16 && magnitude < kPowersOfTen[precision]) {
    PackNarrowBcd(magnitude, NarrowBcdHeader(precision, sign), 64 - 4 * precision, out);
    return;
  }
  // A value wider than the column's precision keeps every digit rather than losing any. Only
  // such a value needs its digits counted.
  int total = precision;
  if (precision < 20 && (precision < 0 || magnitude >= kPowersOfTen[precision])) {
    total = 1;
    for (std::uint64_t rest = magnitude / 10; rest != 0; rest /= 10) ++total;
  }
  TBcd bcd;
  bcd.Precision = static_cast<std::uint8_t>(total);
  bcd.SignSpecialPlaces = sign;
  // Digits from the least significant nibble up; the leading ones stay zero.
  int position = total - 1;
  if (position % 2 == 0 && magnitude != 0) {
    bcd.Fraction[position / 2] = static_cast<std::uint8_t>((magnitude % 10) << 4);
    magnitude /= 10;
    --position;
  }
  for (; magnitude != 0; position -= 2) {
    bcd.Fraction[position / 2] = kPackedPairs[magnitude % 100];
    magnitude /= 100;
  }
  std::memcpy(out, &bcd, sizeof bcd);
}

TBcd ScaledToBcd(std::int64_t value, int scale, int precision) {
  TBcd bcd;
  PackScaledBcd(value, scale, precision, &bcd);
  return bcd;
}

bool BcdToScaled(const TBcd& bcd, int scale, std::int64_t& out) {
  // A value with no more decimals than asked for needs no rounding: its digits are read as they
  // stand and the missing decimals added as zeros. Otherwise it is rounded to 19 digits first.
  const bool exact = BcdScale(bcd) <= scale;
  const int wanted = bcd.Precision + scale - BcdScale(bcd);
  if (exact && wanted <= 18) {
    // The common case, a parameter of every row of a save: at most 18 digits, which always fit,
    // read two to a byte.
    const int precision = bcd.Precision;
    std::int64_t magnitude = 0;
    for (int i = 0; i < precision / 2; ++i) {
      const std::uint8_t byte = bcd.Fraction[i];
      const int pair = (byte >> 4) * 10 + (byte & 0x0F);
      magnitude = magnitude * 100 + pair;
    }
    if (precision % 2 != 0) magnitude = magnitude * 10 + (bcd.Fraction[precision / 2] >> 4);
    for (int i = precision; i < wanted; ++i) magnitude *= 10;
    out = IsBcdNegative(bcd) ? -magnitude : magnitude;
    return true;
  }
  TBcd normal;
  if (!exact && !TryNormalizeBcd(bcd, normal, 19, scale)) return false;
  const TBcd& digits = exact ? bcd : normal;
  const int count = exact ? wanted : 19;
  // Leading zeros aside, 18 digits always fit in 64 bits and need no check for overflow.
  const auto digitAt = [&digits](int i) {
    if (i >= digits.Precision) return 0;
    const std::uint8_t byte = digits.Fraction[i / 2];
    return i % 2 == 0 ? byte >> 4 : byte & 0x0F;
  };
  int first = 0;
  while (first < count && digitAt(first) == 0) ++first;
  if (count - first <= 18) {
    std::int64_t magnitude = 0;
    for (int i = first; i < count; ++i) magnitude = magnitude * 10 + digitAt(i);
    out = IsBcdNegative(digits) ? -magnitude : magnitude;
    return true;
  }
  // 19 digits may exceed 64 bits; accumulate as a negative number, which has the wider range.
  std::int64_t negative = 0;
  for (int i = first; i < count; ++i) {
    const int digit = digitAt(i);
    if (negative < (INT64_MIN + digit) / 10) return false;
    negative = negative * 10 - digit;
  }
  if (IsBcdNegative(digits)) {
    out = negative;
  } else {
    if (negative == INT64_MIN) return false;
    out = -negative;
  }
  return true;
}

std::string_view FixedTextValue(std::string_view buffer, int charset) {
  if (charset != kUnicodeFss && charset != kUtf8) return buffer;
  std::size_t characters = buffer.size() / (charset == kUnicodeFss ? 3 : 4);
  std::size_t end = 0;
  for (; characters > 0 && end < buffer.size(); --characters) {
    const auto lead = static_cast<unsigned char>(buffer[end]);
    // A stray continuation byte counts as a character of its own, so the walk always advances.
    end += lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  }
  return buffer.substr(0, std::min(end, buffer.size()));
}

std::string QuoteObjectName(std::string_view name, int dialect) {
  if (dialect < 3) return std::string(name);
  std::string out;
  std::size_t start = 0;
  while (start <= name.size()) {
    // A dot inside quotes belongs to the name.
    std::size_t end = start;
    bool quoted = false;
    while (end < name.size() && (quoted || name[end] != '.')) {
      if (name[end] == '"') quoted = !quoted;
      ++end;
    }
    const std::string_view part = name.substr(start, end - start);
    if (!out.empty() || start > 0) out += '.';
    if (part.size() >= 2 && part.front() == '"' && part.back() == '"') {
      out += part;
    } else {
      out += '"';
      for (char c : part) {
        if (c == '"') out += '"';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      out += '"';
    }
    if (end >= name.size()) break;
    start = end + 1;
  }
  return out;
}
