/*
 * Converts and compares TBcd packed decimals. Precision counts the digits, the low six bits of
 * SignSpecialPlaces hold the scale and the top bit the sign, and Fraction holds two digits per
 * byte, high nibble first. Every operation goes through DecimalNumber: Unpack reads the exact
 * value, RoundDecimal and CanonicaliseDecimal adjust it, and Pack writes it back. The Try
 * functions answer false on failure. The others throw EConvertError or EOverflow.
 */
#include "base/bcd.h"

#include <charconv>
#include <cmath>

#include "base/decimal_text.h"
#include "base/exceptions.h"

namespace {

constexpr std::uint8_t kSignBit = 0x80;
constexpr std::uint8_t kScaleMask = 0x3F;
constexpr int kMaxScale = 63;
static_assert(kMaxBcdDigits == 2 * sizeof(TBcd::Fraction), "two digits per byte");

// Even digits sit in the high nibble and odd ones in the low nibble; digit 3 is the low nibble of
// byte 1.
int Nibble(const TBcd& b, int i) {
  const std::uint8_t byte = b.Fraction[i / 2];
  return (i % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
}

// The exact value of a packed decimal; an invalid one reads as zero.
DecimalNumber Unpack(const TBcd& b) {
  DecimalNumber n;
  if (!IsValidBcd(b)) return n;
  // Example: precision 4, scale 2, nibbles 0,1,2,5 give digits "0125" with exponent -2, which is
  // 1.25. A zero comes out with no digits, which IsBcdZero and BcdToStr test for.
  for (int i = 0; i < b.Precision; ++i) n.digits += static_cast<char>('0' + Nibble(b, i));
  n.exponent = -BcdScale(b);
  n.negative = IsBcdNegative(b);
  CanonicaliseDecimal(n);
  return n;
}

// Packs `n` with exactly `precision` digits, `scale` of them decimals. False when it does not fit.
// REQUIRES: n rounded to at most `scale` decimals.
bool Pack(const DecimalNumber& n, int precision, int scale, TBcd& out) {
  if (precision < 1 || precision > kMaxBcdDigits || scale < 0 || scale > kMaxScale ||
      scale > precision)
    return false;
  // The integer part must fit the precision - scale digit slots before the point.
  if (IntegerDigitCount(n) > precision - scale) return false;
  TBcd r{};
  r.Precision = static_cast<std::uint8_t>(precision);
  r.SignSpecialPlaces = static_cast<std::uint8_t>(scale | (n.negative ? kSignBit : 0));
  // Digit k of n (0 = most significant) has weight 10^(exponent + size - 1 - k); nibble i has
  // weight 10^(precision - scale - 1 - i).
  const int size = static_cast<int>(n.digits.size());
  for (int k = 0; k < size; ++k) {
    const int weight = n.exponent + size - 1 - k;
    // Example: 1.25 is "125" with exponent -2; at precision 5 and scale 2, the weights 0, -1 and
    // -2 land in nibbles 2, 3 and 4, giving 001.25. A digit below the scale's last place gives i
    // >= precision and the pack fails.
    const int i = precision - scale - 1 - weight;
    if (i < 0 || i >= precision) return false;
    const auto d = static_cast<std::uint8_t>(n.digits[static_cast<size_t>(k)] - '0');
    r.Fraction[i / 2] |= (i % 2 == 0) ? static_cast<std::uint8_t>(d << 4) : d;
  }
  out = r;
  return true;
}

// Packs with just the digits the value needs.
bool PackTight(const DecimalNumber& n, TBcd& out) {
  // At least one digit, so zero packs as a single 0; a value with exponent -3 gets scale 3.
  const int scale = n.exponent < 0 ? -n.exponent : 0;
  const int precision = std::max(1, IntegerDigitCount(n) + scale);
  return Pack(n, precision, scale, out);
}

}  // namespace

bool IsValidBcd(const TBcd& bcd) {
  const int precision = bcd.Precision;
  // Precision 0 passes only with scale 0 and every byte zero.
  if (precision > kMaxBcdDigits || BcdScale(bcd) > precision) return false;
  // Byte by byte: a save checks every decimal parameter of every row.
  const int pairs = precision / 2;
  for (int i = 0; i < pairs; ++i) {
    if ((bcd.Fraction[i] >> 4) > 9 || (bcd.Fraction[i] & 0x0F) > 9) return false;
  }
  int unused = pairs;
  if (precision % 2 != 0) {
    // Odd precision: the last digit takes the high nibble of byte pairs, and its low nibble must
    // be 0. At precision 5, bytes 0 and 1 are full, byte 2 holds one digit, and all later bytes
    // are zero.
    if ((bcd.Fraction[pairs] >> 4) > 9 || (bcd.Fraction[pairs] & 0x0F) != 0) return false;
    ++unused;
  }
  for (int i = unused; i < static_cast<int>(sizeof bcd.Fraction); ++i) {
    if (bcd.Fraction[i] != 0) return false;
  }
  return true;
}

int BcdPrecision(const TBcd& bcd) {
  return bcd.Precision;
}
int BcdScale(const TBcd& bcd) {
  return bcd.SignSpecialPlaces & kScaleMask;
}
bool IsBcdNegative(const TBcd& bcd) {
  return (bcd.SignSpecialPlaces & kSignBit) != 0;
}
bool IsBcdZero(const TBcd& bcd) {
  return Unpack(bcd).digits.empty();
}

bool TryStrToBcd(std::string_view text, char decimalSeparator, TBcd& out) {
  DecimalNumber n;
  if (!ParseDecimal(text, decimalSeparator, false, n)) return false;
  // Keep the decimals as written ("0.80" has scale 2), as far as they fit.
  int written_scale = 0;
  if (const size_t sep = text.find(decimalSeparator); sep != std::string_view::npos) {
    size_t end = sep + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    written_scale = static_cast<int>(end - sep - 1);
  }
  int scale = std::max(written_scale, n.exponent < 0 ? -n.exponent : 0);
  int precision = std::max(1, IntegerDigitCount(n) + scale);
  // If even the value's own scale does not fit, Pack rejects it.
  if (precision > kMaxBcdDigits || scale > kMaxScale) {
    // Trailing fractional zeros give way first.
    scale = n.exponent < 0 ? -n.exponent : 0;
    precision = std::max(1, IntegerDigitCount(n) + scale);
  }
  return Pack(n, precision, scale, out);
}

TBcd StrToBcd(std::string_view text, char decimalSeparator) {
  TBcd r;
  if (!TryStrToBcd(text, decimalSeparator, r))
    throw EConvertError(Format("%s is not a valid BCD value", text));
  return r;
}

std::string BcdToStr(const TBcd& bcd, char decimalSeparator) {
  const DecimalNumber n = Unpack(bcd);
  // Zero prints as "0" whatever its sign or scale.
  if (n.digits.empty()) return "0";
  std::string text = n.negative ? "-" : "";
  const int size = static_cast<int>(n.digits.size());
  // Examples: "125" with exponent -4 gives -1, so "0.0125". "12" with exponent 2 gives "1200".
  // "125" with exponent -2 gives "1.25".
  const int int_digits = size + n.exponent;
  if (int_digits <= 0) {
    text += '0';
    text += decimalSeparator;
    text.append(static_cast<size_t>(-int_digits), '0');
    text += n.digits;
  } else if (n.exponent >= 0) {
    text += n.digits;
    text.append(static_cast<size_t>(n.exponent), '0');
  } else {
    text += n.digits.substr(0, static_cast<size_t>(int_digits));
    text += decimalSeparator;
    text += n.digits.substr(static_cast<size_t>(int_digits));
  }
  return text;
}

std::string BcdToFixedStr(const TBcd& bcd, int scale, char decimalSeparator) {
  DecimalNumber n = Unpack(bcd);
  RoundDecimal(n, -scale);
  CanonicaliseDecimal(n);
  // After rounding the value is a whole number of 10^-scale: `units` of them.
  std::string units = n.digits.empty() ? "0" : n.digits;
  if (!n.digits.empty()) {
    const int trailingZeros = n.exponent + scale;  // not negative once rounded to 10^-scale
    units.append(static_cast<size_t>(trailingZeros), '0');
  }
  const auto decimals = static_cast<size_t>(scale);
  // Example: 0.05 at scale 2 gives units "5", padded to "005", so "0.05". 1.25 at scale 3 gives
  // units "1250", so "1.250".
  if (units.size() <= decimals) units.insert(0, decimals + 1 - units.size(), '0');
  std::string text = n.negative ? "-" : "";
  text += units.substr(0, units.size() - decimals);
  if (decimals > 0) {
    text += decimalSeparator;
    text += units.substr(units.size() - decimals);
  }
  return text;
}

TBcd CurrencyToBcd(Currency value) {
  DecimalNumber n;
  // Raw counts ten-thousandths, so raw 12345 packs as 1.2345 with scale 4 and at least four
  // digits.
  ParseDecimal(std::to_string(value.Raw()) + "E-4", '.', true, n);
  TBcd r;
  Pack(n, std::max(4, IntegerDigitCount(n) + 4), 4, r);
  return r;
}

bool TryBcdToCurrency(const TBcd& bcd, Currency& out) {
  // Goes through the decimal text, so Currency::TryParse alone decides whether the value is in
  // range.
  return Currency::TryParse(BcdToStr(bcd, '.'), '.', out);
}

Currency BcdToCurrency(const TBcd& bcd) {
  Currency c;
  if (!TryBcdToCurrency(bcd, c)) throw EOverflow("BCD overflow");
  return c;
}

TBcd IntegerToBcd(std::int64_t value) {
  DecimalNumber n;
  ParseDecimal(std::to_string(value), '.', false, n);
  TBcd r;
  PackTight(n, r);
  return r;
}

double BcdToDouble(const TBcd& bcd) {
  const std::string text = BcdToStr(bcd, '.');
  double v = 0;
  // Parsing the exact decimal text gives the double nearest to the packed value.
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

TBcd DoubleToBcd(double value) {
  if (!std::isfinite(value)) throw EConvertError("Invalid floating point value");
  // ShortestDecimal supplies the digits and PackTight sizes the result to them; more digits than
  // kMaxBcdDigits overflow.
  DecimalNumber n = ShortestDecimal(value);
  TBcd r;
  if (!PackTight(n, r)) throw EOverflow("BCD overflow");
  return r;
}

int BcdCompare(const TBcd& a, const TBcd& b) {
  const DecimalNumber x = Unpack(a);
  const DecimalNumber y = Unpack(b);
  const int sx = x.digits.empty() ? 0 : (x.negative ? -1 : 1);
  const int sy = y.digits.empty() ? 0 : (y.negative ? -1 : 1);
  if (sx != sy) return sx < sy ? -1 : 1;
  if (sx == 0) return 0;
  // Same sign: compare magnitudes by the position of the leading digit, then digit by digit.
  int magnitude = 0;
  // The lead position decides first: 12.5 (lead 2) beats 9.75 (lead 1). With equal leads the digit
  // strings compare lexically, a prefix counting as smaller, so 1.2 < 1.25 and 1.25 < 1.3.
  // Multiplying by the sign reverses the order for negatives.
  const int lead_x = static_cast<int>(x.digits.size()) + x.exponent;
  const int lead_y = static_cast<int>(y.digits.size()) + y.exponent;
  if (lead_x != lead_y) {
    magnitude = lead_x < lead_y ? -1 : 1;
  } else {
    const int c = x.digits.compare(y.digits);
    magnitude = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return sx * magnitude;
}

bool TryNormalizeBcd(const TBcd& in, TBcd& out, int precision, int scale) {
  if (precision < 1 || precision > kMaxBcdDigits || scale < 0 || scale > precision ||
      scale > kMaxScale)
    return false;
  // Rounds to `scale` decimals and then packs at exactly `precision` digits. 123.456 at precision
  // 5 and scale 2 becomes 123.46. At precision 4 it fails, because the integer part needs three of
  // the two slots left.
  DecimalNumber n = Unpack(in);
  RoundDecimal(n, -scale);
  return Pack(n, precision, scale, out);
}

TBcd NormalizeBcd(const TBcd& in, int precision, int scale) {
  TBcd r;
  if (!TryNormalizeBcd(in, r, precision, scale)) throw EOverflow("BCD overflow");
  return r;
}
