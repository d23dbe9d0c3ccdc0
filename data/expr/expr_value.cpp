/*
 * Turns a field's native bytes into a tagged Value and implements the rules the evaluator applies
 * to values: ordering across numeric, temporal, text and logical kinds, relational operators on an
 * order, LIKE, arithmetic, and date and time parts. Comparisons return -1, 0 or 1, or
 * kIncomparable when either side is null or the kinds are unrelated, and Holds turns kIncomparable
 * into false. Decimals of up to 18 digits compare as scaled integers through a DecimalOperand
 * prepared once per constant, and longer ones through BcdCompare.
 */
#include "data/expr/expr_value.h"

#include <algorithm>

#include "base/date_time.h"
#include "base/text.h"
#include "data/expr/ds_type.h"
#include "data/expr/expr_record.h"

namespace expreval {

using engine::DSType;

namespace {

// The `Stored` at `p` read into `member` and tagged `tag`; kOpaque when `size` is not the
// stored type's.
template <typename Stored, typename Member>
Value Fixed(Value::Tag tag, Member Value::*member, const std::uint8_t* p, std::uint32_t size) {
  // A kInteger field given two bytes reads as kOpaque instead of reading four.
  Value v;
  v.tag = Value::kOpaque;
  if (size != sizeof(Stored)) return v;
  v.tag = tag;
  v.*member = Load<Stored>(p);
  return v;
}

}  // namespace

// Reads native bytes of engine type `code`; an unknown type or a size that does not fit the type
// reads as kOpaque.
Value Decode(std::uint16_t code, const std::uint8_t* p, std::uint32_t size) {
  Value v;
  v.tag = Value::kOpaque;
  if (!p) return v;
  if (code > 0xFF) return v;
  switch (static_cast<DSType>(code)) {
    case DSType::kText: {
      // Text ends at the first zero within `size`, or at `size` when there is none; the Value
      // points into the caller's bytes and copies nothing.
      const void* zero = std::memchr(p, 0, size);
      v.tag = Value::kText;
      v.s = reinterpret_cast<const char*>(p);
      v.len = zero ? static_cast<const std::uint8_t*>(zero) - p : size;
      return v;
    }
    case DSType::kLogical:
      // A logical value is 16 bits, and any non-zero value is true.
      return size == sizeof(std::int16_t) ? Value::Bool(Load<std::int16_t>(p) != 0) : v;
    case DSType::kSmallInt:
      return Fixed<std::int16_t>(Value::kInt, &Value::i, p, size);
    case DSType::kWord:
      return Fixed<std::uint16_t>(Value::kInt, &Value::i, p, size);
    case DSType::kInteger:
      return Fixed<std::int32_t>(Value::kInt, &Value::i, p, size);
    case DSType::kLargeInt:
      return Fixed<std::int64_t>(Value::kInt, &Value::i, p, size);
    case DSType::kFloat:
      return Fixed<double>(Value::kFloat, &Value::f, p, size);
    case DSType::kBcd:
      return Fixed<TBcd>(Value::kBcd, &Value::bcd, p, size);
    case DSType::kDate:
      return Fixed<std::int32_t>(Value::kDate, &Value::i, p, size);
    case DSType::kTime:
      return Fixed<std::int32_t>(Value::kTime, &Value::i, p, size);
    case DSType::kDateTime:
      return Fixed<double>(Value::kDateTime, &Value::f, p, size);
    default:
      return v;
  }
}

bool IsNumeric(const Value& v) {
  return v.tag == Value::kInt || v.tag == Value::kFloat || v.tag == Value::kBcd;
}
static bool IsTemporal(const Value& v) {
  return v.tag == Value::kDate || v.tag == Value::kTime || v.tag == Value::kDateTime;
}

// A date becomes milliseconds (day * kMSecsPerDay) so that it compares with a date-and-time, which
// holds milliseconds; a time is already milliseconds.
double AsDouble(const Value& v) {
  switch (v.tag) {
    case Value::kInt:
      return static_cast<double>(v.i);
    case Value::kBcd:
      return BcdToDouble(v.bcd);
    case Value::kDate:
      return static_cast<double>(v.i) * kMSecsPerDay;
    case Value::kTime:
      return static_cast<double>(v.i);
    default:
      return v.f;
  }
}

int CompareText(const char* a, std::size_t na, const char* b, std::size_t nb, bool ci) {
  const std::string_view x(a, na), y(b, nb);
  // With `ci` the base text comparison decides; otherwise string_view::compare, reduced to -1, 0
  // or 1 by Order.
  return ci ? ::CompareText(x, y) : Order(x.compare(y), 0);
}

// Reads a decimal of at most 18 digits as sign * mantissa / 10^scale; false for longer ones.
static bool SmallDecimal(const TBcd& v, __int128& mantissa, int& scale) {
  // Fraction holds digits most significant first, two per byte, high nibble first. For precision 5
  // the loop reads two full bytes and then the high nibble of the third, so digits 12345 with two
  // places give mantissa 12345 and scale 2, that is 123.45. Eighteen digits fit in the 64-bit `m`.
  // A nibble above 9, or a scale above the precision, refuses the fast path.
  const int precision = v.Precision;
  if (precision > 18) return false;
  std::int64_t m = 0;
  // Two digits a byte; a locate reads one decimal per row this way.
  int k = 0;
  for (; k + 1 < precision; k += 2) {
    const std::uint8_t byte = v.Fraction[k / 2];
    const int high = byte >> 4, low = byte & 0x0F;
    if (high > 9 || low > 9) return false;
    const int pair = high * 10 + low;
    m = m * 100 + pair;
  }
  if (k < precision) {
    const int high = v.Fraction[k / 2] >> 4;
    if (high > 9) return false;
    m = m * 10 + high;
  }
  scale = v.SignSpecialPlaces & 0x3F;
  mantissa = (v.SignSpecialPlaces & 0x80) ? -m : m;
  return scale <= precision;
}

DecimalOperand PrepareDecimal(const TBcd& v) {
  DecimalOperand d;
  d.bcd = v;
  d.small = SmallDecimal(v, d.mantissa, d.scale);
  return d;
}

// Decimals as the engine keeps them (NUMERIC(15,4)) compare as scaled integers; longer ones
// through the general comparison.
int CompareDecimals(const TBcd& a, const DecimalOperand& b) {
  // Both sides are brought to the larger scale by multiplying by 10: 0.8 (8, scale 1) against
  // 0.8000 (8000, scale 4) becomes 8000 against 8000. With at most 18 digits and a scale of at
  // most 18, the product stays below 10^36, within __int128.
  __int128 x = 0, y = b.mantissa;
  int xs = 0, ys = b.scale;
  // If either side is not a small decimal, BcdCompare decides.
  if (!b.small || !SmallDecimal(a, x, xs)) return BcdCompare(a, b.bcd);
  for (; xs < ys; ++xs) x *= 10;
  for (; ys < xs; ++ys) y *= 10;
  return Order(x, y);
}

// -1, 0, 1, or kIncomparable for nulls and values of unrelated kinds.
int CompareValues(const Value& a, const Value& b) {
  if (a.tag == Value::kNull || b.tag == Value::kNull) return kIncomparable;
  if (IsNumeric(a) && IsNumeric(b)) {
    // Integers compare exactly. A decimal against an integer turns the integer into a decimal, so
    // no digits are lost, while any pair with a float compares as doubles.
    if (a.tag == Value::kInt && b.tag == Value::kInt) return Order(a.i, b.i);
    if (a.tag == Value::kBcd && b.tag == Value::kBcd) {
      return CompareDecimals(a.bcd, PrepareDecimal(b.bcd));
    }
    if (a.tag == Value::kBcd && b.tag == Value::kInt) {
      return CompareDecimals(a.bcd, PrepareDecimal(IntegerToBcd(b.i)));
    }
    if (a.tag == Value::kInt && b.tag == Value::kBcd) {
      return CompareDecimals(IntegerToBcd(a.i), PrepareDecimal(b.bcd));
    }
    return Order(AsDouble(a), AsDouble(b));
  }
  if (IsTemporal(a) && IsTemporal(b)) {
    // Two dates, or two times, compare by their integer counts; a date against a time, or any pair
    // with a date-and-time, compares as milliseconds.
    if (a.tag == b.tag && a.tag != Value::kDateTime) return Order(a.i, b.i);
    return Order(AsDouble(a), AsDouble(b));
  }
  if (a.tag == Value::kText && b.tag == Value::kText) {
    return CompareText(a.s, a.len, b.s, b.len, false);
  }
  if (a.tag == Value::kBool && b.tag == Value::kBool) return Order(a.b, b.b);
  // Any other pairing, such as text against a number, is incomparable.
  return kIncomparable;
}

bool Holds(std::uint32_t op, int order) {
  if (order == kIncomparable) return false;
  switch (op) {
    case exprrec::kEq:
      return order == 0;
    case exprrec::kNe:
      return order != 0;
    case exprrec::kGt:
      return order > 0;
    case exprrec::kLt:
      return order < 0;
    case exprrec::kGe:
      return order >= 0;
    case exprrec::kLe:
      return order <= 0;
    default:
      return false;
  }
}

// "%" any run of characters, "_" exactly one; backtracks only to the last "%", so the cost stays
// within length(text) * length(pattern).
bool Like(const char* s, std::size_t n, const char* p, std::size_t m) {
  // `starP` marks the last '%' seen and `starS` the text position it was tried from; on a mismatch
  // the '%' absorbs one more character and matching resumes after it. For "a%c" against "abc", 'c'
  // first fails against 'b', so `starS` becomes 2 and 'c' matches 'c'.
  std::size_t si = 0, pi = 0, starP = std::string::npos, starS = 0;
  while (si < n) {
    if (pi < m && p[pi] == '%') {
      starP = pi++;
      starS = si;
    } else if (pi < m && (p[pi] == '_' || p[pi] == s[si])) {
      ++si;
      ++pi;
    } else if (starP != std::string::npos) {
      pi = starP + 1;
      si = ++starS;
    } else {
      return false;
    }
  }
  while (pi < m && p[pi] == '%') ++pi;
  return pi == m;
}

Value Arith(std::uint32_t op, const Value& a, const Value& b) {
  // A non-numeric side, null included, gives null; every other result is a float, even for two
  // integers.
  if (!IsNumeric(a) || !IsNumeric(b)) return Value{};
  const double x = AsDouble(a), y = AsDouble(b);
  Value r;
  r.tag = Value::kFloat;
  switch (op) {
    case exprrec::kAdd:
      r.f = x + y;
      break;
    case exprrec::kSub:
      r.f = x - y;
      break;
    case exprrec::kMul:
      r.f = x * y;
      break;
    default:
      // Only division reaches here; a zero divisor, checked after conversion, gives null.
      if (y == 0) return Value{};
      r.f = x / y;
  }
  return r;
}

// A position or length in 0..limit from any floating number.
std::size_t ClampIndex(double x, std::size_t limit) {
  // NaN and values of 0 or less give 0, since !(x > 0) also catches NaN; values at or past `limit`
  // give `limit`, and others are truncated, so 2.7 gives 2.
  if (!(x > 0)) return 0;
  if (x >= static_cast<double>(limit)) return limit;
  return static_cast<std::size_t>(x);
}

Value DatePart(ExprFunction f, const Value& arg) {
  constexpr std::int64_t kLastDay = 3652059;  // 31 December 9999
  // Day number and milliseconds of the day; day -1 for a time, which has no date.
  std::int64_t day = -1, msecs = 0;
  if (arg.tag == Value::kDate) {
    day = arg.i;
  } else if (arg.tag == Value::kTime) {
    msecs = arg.i;
  } else if (arg.tag == Value::kDateTime) {
    // A date-and-time below 0, at or past the day after the last day, or NaN gives null before the
    // conversion to an integer, which would otherwise overflow.
    if (!(arg.f >= 0 && arg.f < static_cast<double>(kLastDay + 1) * kMSecsPerDay)) {
      return Value{};
    }
    // A value of 1.5 days in milliseconds gives day 1 and msecs 43200000.
    day = static_cast<std::int64_t>(arg.f / kMSecsPerDay);
    msecs = static_cast<std::int64_t>(arg.f - static_cast<double>(day) * kMSecsPerDay);
  } else {
    return Value{};
  }
  // Day 0 passes the range check above but is refused here, as is any date outside 1 to kLastDay.
  if (day != -1 && (day < 1 || day > kLastDay)) return Value{};
  // A negative time, or one of a whole day or more, gives null.
  if (msecs < 0 || msecs >= kMSecsPerDay) return Value{};
  Value r;
  r.tag = Value::kInt;
  switch (f) {
    case ExprFunction::kYear:
    case ExprFunction::kMonth:
    case ExprFunction::kDay: {
      // A time has no date, so YEAR, MONTH and DAY of it give null, as DATE does below.
      if (day == -1) return Value{};
      int y = 0, m = 0, d = 0;
      DecodeDate(DayNumberToDate(static_cast<std::int32_t>(day)), y, m, d);
      r.i = f == ExprFunction::kYear ? y : (f == ExprFunction::kMonth ? m : d);
      return r;
    }
    case ExprFunction::kHour:
      // msecs 45296000 gives hour 12, minute 754 % 60 = 34, and second 45296 % 60 = 56.
      r.i = msecs / 3600000;
      return r;
    case ExprFunction::kMinute:
      r.i = msecs / 60000 % 60;
      return r;
    case ExprFunction::kSecond:
      r.i = msecs / 1000 % 60;
      return r;
    case ExprFunction::kDate:
      if (day == -1) return Value{};
      r.tag = Value::kDate;
      r.i = day;
      return r;
    case ExprFunction::kTime:
      // TIME of a plain date gives midnight, 0, since `msecs` stays 0 for a date.
      r.tag = Value::kTime;
      r.i = msecs;
      return r;
    default:
      return Value{};
  }
}

}  // namespace expreval
