/*
 * Rounding and narrowing helpers that the field classes share. Each one returns a whole number
 * that fits, or raises, instead of wrapping or cutting the value.
 */
#include "db/dataset/field_values.h"

#include <cmath>
#include <utility>

#include "base/exceptions.h"
#include "base/format_settings.h"
#include "base/text.h"

namespace field_values {

std::int64_t RoundCurrency(Currency value) {
  const std::int64_t raw = value.Raw();
  // Integer division truncates toward zero, so rest has the sign of raw. For 2.5, whole is 2 and
  // rest is half the scale, giving 3. For -2.5, whole is -2 and rest is minus half, giving -3.
  const std::int64_t whole = raw / Currency::kScale;
  const std::int64_t rest = raw % Currency::kScale;
  if (rest >= Currency::kScale / 2) return whole + 1;
  if (rest <= -Currency::kScale / 2) return whole - 1;
  return whole;
}

std::int64_t RoundDouble(double value) {
  // std::round rounds halves away from zero. The range test below also rejects NaN, because both
  // comparisons with NaN are false.
  const double rounded = std::round(value);
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) {
    throw EConvertError(
        Format("'%s' is not a valid integer value", FloatToStr(value, FormatSettings::Default())));
  }
  return static_cast<std::int64_t>(rounded);
}

std::int64_t BcdToInt64(const TBcd& value) {
  TBcd whole;
  std::int64_t result = 0;
  // Fails when the value cannot be normalized to 19 digits and scale 0, or when that whole-number
  // text does not parse as an int64.
  if (!TryNormalizeBcd(value, whole, 19, 0) || !TryStrToInt64(BcdToStr(whole, '.'), result)) {
    throw EOverflow("BCD overflow");
  }
  return result;
}

std::int32_t NarrowToInteger(std::int64_t value) {
  // std::in_range compares without converting, so 2147483648 is refused instead of wrapping.
  if (!std::in_range<std::int32_t>(value)) {
    throw EConvertError(Format("'%s' is not a valid integer value", IntToStr(value)));
  }
  return static_cast<std::int32_t>(value);
}

bool IsBlankText(std::string_view text) {
  return Trim(text).empty();
}

}  // namespace field_values
