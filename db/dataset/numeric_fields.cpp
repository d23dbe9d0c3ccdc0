/*
 * Implements the integer, boolean and floating fields on top of TField's native reads and writes.
 * Integer fields read and write through one int64 path, ReadValue and WriteValue. That path picks
 * the native width from the data type through WithNativeInteger and refuses values outside it. The
 * other accessors convert to or from int64 with the shared rounding helpers. Boolean fields hold 0
 * or 1 as an int16. Floating fields hold a double and route every other type through it. Blank
 * text clears the value in each of them.
 */
#include "db/dataset/numeric_fields.h"

#include <limits>

#include "base/exceptions.h"
#include "base/text.h"
#include "db/dataset/field_values.h"

using field_values::IsBlankText;

namespace {

// Calls `use` with a zero of the native integer type in which a field of `type` holds its value.
template <typename Use>
auto WithNativeInteger(TFieldType type, Use use) {
  // ftInteger, ftAutoInc and any other type use int32. Every branch must return the same type from
  // use.
  switch (type) {
    case TFieldType::ftSmallint:
      return use(std::int16_t{});
    case TFieldType::ftWord:
      return use(std::uint16_t{});
    case TFieldType::ftLargeint:
      return use(std::int64_t{});
    default:
      return use(std::int32_t{});
  }
}

}  // namespace

// --- TIntegerField ---

TIntegerField::TIntegerField(TComponent* owner, TFieldType type) : TField(owner, type) {}

bool TIntegerField::ReadValue(std::int64_t& out) const {
  return WithNativeInteger(DataType(), [&](auto native) {
    // native is a typed zero that ReadNative fills only when the value is not null, so a null
    // leaves out untouched.
    if (!ReadNative(native)) return false;
    out = native;
    return true;
  });
}

void TIntegerField::WriteValue(std::int64_t value) {
  WithNativeInteger(DataType(), [&](auto native) {
    using Native = decltype(native);
    // The bounds are widened to int64 so the comparison is exact for every native width. For
    // ftWord they are 0 and 65535, so -1 is refused.
    const std::int64_t low = std::numeric_limits<Native>::min();
    const std::int64_t high = std::numeric_limits<Native>::max();
    // Cutting the value to the native width would store a different number without a word.
    if (value < low || value > high) {
      DatabaseErrorFmt("%d is not a valid value for field '%s'. The allowed range is %d to %d",
                       nullptr, value, DisplayName(), low, high);
    }
    WriteNative(static_cast<Native>(value));
  });
}

std::string TIntegerField::AsString() const {
  std::int64_t v;
  // A null value reads as empty text, not "0".
  return ReadValue(v) ? IntToStr(v) : std::string();
}

void TIntegerField::SetAsString(std::string_view text) {
  if (IsBlankText(text)) return Clear();
  // StrToInt64 raises on text that is not a whole number. WriteValue then checks the range, so
  // "70000" into a smallint field is refused.
  WriteValue(StrToInt64(text));
}

std::int32_t TIntegerField::AsInteger() const {
  // Reading through int64 means a largeint value beyond 32 bits raises here instead of being
  // truncated.
  return field_values::NarrowToInteger(AsLargeInt());
}

void TIntegerField::SetAsInteger(std::int32_t value) {
  WriteValue(value);
}

std::int64_t TIntegerField::AsLargeInt() const {
  // Starts at 0 so that a null value reads as 0.
  std::int64_t v = 0;
  ReadValue(v);
  return v;
}

void TIntegerField::SetAsLargeInt(std::int64_t value) {
  WriteValue(value);
}

double TIntegerField::AsFloat() const {
  return static_cast<double>(AsLargeInt());
}

void TIntegerField::SetAsFloat(double value) {
  // Halves round away from zero, so 2.5 stores 3 and -2.5 stores -3. A value beyond int64 raises
  // before the range check runs.
  WriteValue(field_values::RoundDouble(value));
}

Currency TIntegerField::AsCurrency() const {
  return Currency::FromInt(AsLargeInt());
}

void TIntegerField::SetAsCurrency(Currency value) {
  WriteValue(field_values::RoundCurrency(value));
}

TBcd TIntegerField::AsBCD() const {
  return IntegerToBcd(AsLargeInt());
}

void TIntegerField::SetAsBCD(const TBcd& value) {
  WriteValue(field_values::BcdToInt64(value));
}

// --- TBooleanField ---

std::string TBooleanField::AsString() const {
  std::int16_t v;
  if (!ReadNative(v)) return {};
  // Any nonzero int16 reads as True, not only 1.
  return v ? "True" : "False";
}

void TBooleanField::SetAsString(std::string_view text) {
  if (IsBlankText(text)) return Clear();
  // The text is compared after trimming, so " true " is accepted, but the error message quotes the
  // untrimmed text.
  const std::string word = Trim(text);
  if (SameText(word, "True")) return SetAsBoolean(true);
  if (SameText(word, "False")) return SetAsBoolean(false);
  throw EConvertError(Format("'%s' is not a valid boolean value", text));
}

bool TBooleanField::AsBoolean() const {
  // A null value reads as false.
  std::int16_t v = 0;
  ReadNative(v);
  return v != 0;
}

void TBooleanField::SetAsBoolean(bool value) {
  WriteNative(static_cast<std::int16_t>(value ? 1 : 0));
}

std::int32_t TBooleanField::AsInteger() const {
  return AsBoolean() ? 1 : 0;
}

void TBooleanField::SetAsInteger(std::int32_t value) {
  // Any nonzero integer stores true, so 5 is written as 1.
  SetAsBoolean(value != 0);
}

// --- TFloatField ---

std::string TFloatField::AsString() const {
  double v;
  return ReadNative(v) ? FloatToStr(v, Settings()) : std::string();
}

void TFloatField::SetAsString(std::string_view text) {
  if (IsBlankText(text)) return Clear();
  // Parsed with the dataset's regional settings, the same ones AsString formats with.
  WriteNative(StrToFloat(text, Settings()));
}

std::int32_t TFloatField::AsInteger() const {
  // Rounds first and then narrows, so 2147483647.6 rounds to 2147483648 and is refused.
  return field_values::NarrowToInteger(AsLargeInt());
}

void TFloatField::SetAsInteger(std::int32_t value) {
  WriteNative(static_cast<double>(value));
}

std::int64_t TFloatField::AsLargeInt() const {
  return field_values::RoundDouble(AsFloat());
}

void TFloatField::SetAsLargeInt(std::int64_t value) {
  WriteNative(static_cast<double>(value));
}

double TFloatField::AsFloat() const {
  double v = 0;
  ReadNative(v);
  return v;
}

void TFloatField::SetAsFloat(double value) {
  WriteNative(value);
}

Currency TFloatField::AsCurrency() const {
  // The double is converted by Currency::FromDouble, so precision beyond the double's is never
  // present.
  return Currency::FromDouble(AsFloat());
}

void TFloatField::SetAsCurrency(Currency value) {
  // Currency is stored as a double, so it keeps only what a double can represent.
  WriteNative(value.ToDouble());
}

TBcd TFloatField::AsBCD() const {
  return DoubleToBcd(AsFloat());
}

void TFloatField::SetAsBCD(const TBcd& value) {
  // The decimal is stored as a double, so digits beyond a double's precision are lost.
  WriteNative(BcdToDouble(value));
}
