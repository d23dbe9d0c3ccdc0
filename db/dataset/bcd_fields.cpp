/*
 * A decimal field that stores every value as a BCD number normalized to the field's precision,
 * with Size() as the number of decimals. Each typed setter converts its value to BCD and passes it
 * to SetAsBCD, which checks the range before writing. Each getter reads the native BCD and
 * converts it back, so integer, currency and float reads are all taken from the stored BCD.
 */
#include "db/dataset/bcd_fields.h"

#include <algorithm>

#include "base/exceptions.h"
#include "db/dataset/field_values.h"

TDecimalField::TDecimalField(TComponent* owner, TFieldType type, std::int32_t precision,
                             std::int32_t scale)
    : TField(owner, type) {
  SetPrecision(precision);
  SetSize(scale);
}

namespace {

// The largest magnitude a decimal of `precision` digits with `scale` decimals holds, as text.
std::string LargestValue(int precision, int scale, char separator) {
  // Example: precision 5, scale 2 and separator '.' give "999.99"; precision 2, scale 2 give
  // "0.99", because the integer part keeps at least one digit.
  std::string text(static_cast<std::size_t>(std::max(precision - scale, 1)),
                   precision - scale > 0 ? '9' : '0');
  if (scale > 0) text += separator + std::string(static_cast<std::size_t>(scale), '9');
  return text;
}

}  // namespace

void TDecimalField::SetAsBCD(const TBcd& value) {
  // A precision of zero or less means the BCD maximum, and a larger one is capped at it. The scale
  // is clamped into 0..precision.
  const int precision = Precision() > 0 ? std::min(Precision(), kMaxBcdDigits) : kMaxBcdDigits;
  const int scale = std::clamp(Size(), 0, precision);
  TBcd stored;
  if (!TryNormalizeBcd(value, stored, precision, scale)) {
    const char separator = Settings().DecimalSeparator;
    // When the value does not fit, the message gives the allowed range as -largest to largest,
    // written with the field's decimal separator.
    const std::string largest = LargestValue(precision, scale, separator);
    DatabaseErrorFmt("%s is not a valid value for field '%s'. The allowed range is %s to %s",
                     nullptr, BcdToStr(value, separator), DisplayName(), "-" + largest, largest);
  }
  WriteNative(stored);
}

TBcd TDecimalField::AsBCD() const {
  TBcd value;
  ReadNative(value);
  return value;
}

std::string TDecimalField::AsString() const {
  TBcd value;
  // A null value reads as an empty string.
  return ReadNative(value) ? BcdToStr(value, Settings().DecimalSeparator) : std::string();
}

void TDecimalField::SetAsString(std::string_view text) {
  // Blank text clears the field to null instead of being parsed.
  if (field_values::IsBlankText(text)) return Clear();
  SetAsBCD(StrToBcd(text, Settings().DecimalSeparator));
}

std::int32_t TDecimalField::AsInteger() const {
  return field_values::NarrowToInteger(AsLargeInt());
}

void TDecimalField::SetAsInteger(std::int32_t value) {
  SetAsBCD(IntegerToBcd(value));
}

std::int64_t TDecimalField::AsLargeInt() const {
  return field_values::BcdToInt64(AsBCD());
}

void TDecimalField::SetAsLargeInt(std::int64_t value) {
  SetAsBCD(IntegerToBcd(value));
}

Currency TDecimalField::AsCurrency() const {
  return BcdToCurrency(AsBCD());
}

void TDecimalField::SetAsCurrency(Currency value) {
  SetAsBCD(CurrencyToBcd(value));
}

double TDecimalField::AsFloat() const {
  return BcdToDouble(AsBCD());
}

void TDecimalField::SetAsFloat(double value) {
  SetAsBCD(DoubleToBcd(value));
}
