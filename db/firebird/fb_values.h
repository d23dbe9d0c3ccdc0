// Conversions between the client library's native values and the driver interface's: dates,
// times, timestamps, scaled integers (NUMERIC/DECIMAL) and packed decimals, fixed-length text,
// quoted object names.
// Pure functions; decimals never pass through floating point.
#pragma once

#include <ibase.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/bcd.h"
#include "db/driver/sql_driver.h"

// Day numbers count from 1 January of year 1 (day 1), proleptic Gregorian calendar.
std::int32_t DayNumberFromCivil(int year, int month, int day);
void CivilFromDayNumber(std::int32_t dayNumber, int& year, int& month, int& day);

// The day number of the client's day 0, 17 November 1858.
inline constexpr std::int32_t kIscDayZero = 678'576;

// Inline: every date of every fetched row comes through here.
inline std::int32_t IscDateToDayNumber(ISC_DATE date) {
  return static_cast<std::int32_t>(date + kIscDayZero);
}
ISC_DATE DayNumberToIscDate(std::int32_t dayNumber);

// The client counts time in units of 1/10,000 s; the interface in milliseconds (truncated).
inline std::int32_t IscTimeToMilliseconds(ISC_TIME time) {
  return static_cast<std::int32_t>(time / 10);
}
// False for a value outside the day (0..86,399,999).
bool MillisecondsToIscTime(std::int32_t milliseconds, ISC_TIME& time);

SQLTimeStamp IscTimestampToSql(const ISC_TIMESTAMP& stamp);
// False when a part is out of range (month 13, day 31 in April, hour 24, ...).
bool SqlToIscTimestamp(const SQLTimeStamp& stamp, ISC_TIMESTAMP& out);

// `value` scaled by 10^scale (the column holds value / 10^scale) as a packed decimal with the
// given precision and scale; a value with more digits than the precision (the storage of a column
// may hold more than it declares) gets the precision of its digits. REQUIRES: 0 <= scale <= 18,
// scale <= precision <= 32.
TBcd ScaledToBcd(std::int64_t value, int scale, int precision);
// As ScaledToBcd, written to the sizeof(TBcd) bytes at `out`.
void PackScaledBcd(std::int64_t value, int scale, int precision, void* out);

// The packed digits of each number below 10^4, the thousands in the highest nibble.
extern const std::array<std::uint16_t, 10000> kPackedFours;

// The packed digits of a number below 10^8, the most significant in the highest nibble: two
// looks into kPackedFours, cheaper than any arithmetic on the digits.
inline std::uint32_t PackEightDigits(std::uint32_t value) {
  return static_cast<std::uint32_t>(kPackedFours[value / 10000]) << 16 |
         kPackedFours[value % 10000];
}

// The decimal's first eight bytes of fraction for a magnitude below 10^16 whose digits sit
// `shift` bits up (64 - 4 * precision: the last digit at the precision), most significant first.
inline std::uint64_t NarrowBcdFraction(std::uint64_t magnitude, int shift) {
  constexpr std::uint64_t kEightDigits = 100000000;
  const std::uint64_t digits =
      magnitude < kEightDigits
          ? PackEightDigits(static_cast<std::uint32_t>(magnitude))
          : (static_cast<std::uint64_t>(
                 PackEightDigits(static_cast<std::uint32_t>(magnitude / kEightDigits)))
             << 32) |
                PackEightDigits(static_cast<std::uint32_t>(magnitude % kEightDigits));
  std::uint64_t leading = digits << shift;
  if constexpr (std::endian::native == std::endian::little) leading = __builtin_bswap64(leading);
  return leading;
}

// PackScaledBcd's usual case, which every decimal of every fetched row takes: a magnitude below
// 10^precision, 1 <= precision <= 16, packed in one piece. `header` is the decimal's first two
// bytes (precision, then sign and scale) as they lie in memory.
inline void PackNarrowBcd(std::uint64_t magnitude, std::uint16_t header, int shift, void* out) {
  auto* bytes = static_cast<std::uint8_t*>(out);
  const std::uint64_t leading = NarrowBcdFraction(magnitude, shift);
  std::memcpy(bytes, &header, sizeof header);
  std::memcpy(bytes + sizeof header, &leading, sizeof leading);
  std::memset(bytes + sizeof header + sizeof leading, 0,
              sizeof(TBcd) - sizeof header - sizeof leading);
}

// The header PackNarrowBcd takes.
inline std::uint16_t NarrowBcdHeader(int precision, std::uint8_t signAndScale) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(precision), signAndScale};
  std::uint16_t header;
  std::memcpy(&header, bytes, sizeof header);
  return header;
}

// The packed decimal as an integer scaled by 10^scale, rounding extra decimals halves away from
// zero. False when it does not fit 64 bits.
bool BcdToScaled(const TBcd& bcd, int scale, std::int64_t& out);

// The value of a fixed-length text column from its buffer; `charset` is the id of the character
// set the client receives it in (the low byte of the column's sqlsubtype). The client pads the
// declared characters with blanks to the buffer's size, which counts every character at its
// widest: a CHAR(3) in UTF8 arrives as 12 bytes, and its value is the first 3 characters, however
// many bytes they take. Characters are counted in UTF8 and UNICODE_FSS; in a single-byte set the
// buffer is the value, and so it is in the East Asian multi-byte sets, which are not counted.
std::string_view FixedTextValue(std::string_view buffer, int charset);

// An object name as a statement must write it: in dialect 3 between double quotes, embedded quotes
// doubled, a name given without quotes upper-cased first (as the server would read it unquoted);
// each part of a dotted name on its own; a name already quoted stays as it is. Dialect 1 has no
// quoted names: the name stays as given.
std::string QuoteObjectName(std::string_view name, int dialect);
