/*
 * Stores and reads string, byte and blob field values through the field's raw data buffer
 * (GetData/SetData). String fields cut input to the field's size and store a terminating zero.
 * Their numeric accessors go through text, using the field's own format settings. Byte fields keep
 * bytes unchanged. Blob fields have no size cut, and a memo blob reads as text up to its first
 * zero.
 */
#include "db/dataset/text_fields.h"

#include <cstring>

#include "base/exceptions.h"
#include "base/text.h"

namespace {

// The characters of a text value: up to a terminating zero, if there is one.
std::string TextOf(const TFieldData& data) {
  const auto* begin = reinterpret_cast<const char*>(data.Data);
  // The search is bounded by Size, so a buffer with no zero is read whole.
  const void* zero = std::memchr(begin, 0, data.Size);
  const std::size_t length =
      zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - begin) : data.Size;
  return std::string(begin, length);
}

std::string BytesOf(const TFieldData& data) {
  return std::string(reinterpret_cast<const char*>(data.Data), data.Size);
}

// The first `size` characters or bytes of `value`; all of it when `size` is 0.
std::string_view CutToSize(std::string_view value, std::int32_t size) {
  // A size of 0 or below means no limit.
  return size > 0 ? value.substr(0, static_cast<std::size_t>(size)) : value;
}

}  // namespace

// --- TStringField ---

std::string TStringField::AsString() const {
  TFieldData data;
  // When GetData reports no data, the result is an empty string.
  return GetData(data) ? TextOf(data) : std::string();
}

void TStringField::SetAsString(std::string_view text) {
  // The cut to the field size comes before the zero check.
  text = CutToSize(text, Size());
  // A zero inside would end the text early when read back.
  const std::size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  std::string stored(text);
  // The "+ 1" stores the terminator from c_str, so "abc" takes 4 bytes.
  SetData(stored.c_str(), static_cast<std::uint32_t>(stored.size() + 1));
}

std::int32_t TStringField::AsInteger() const {
  // A null reads as 0 rather than having empty text parsed.
  return IsNull() ? 0 : StrToInt(AsString());
}

void TStringField::SetAsInteger(std::int32_t value) {
  SetAsString(IntToStr(value));
}

std::int64_t TStringField::AsLargeInt() const {
  return IsNull() ? 0 : StrToInt64(AsString());
}

void TStringField::SetAsLargeInt(std::int64_t value) {
  SetAsString(IntToStr(value));
}

double TStringField::AsFloat() const {
  // Uses the field's Settings, unlike TParam, which uses the defaults.
  return IsNull() ? 0 : StrToFloat(AsString(), Settings());
}

void TStringField::SetAsFloat(double value) {
  SetAsString(FloatToStr(value, Settings()));
}

// --- TBytesField ---

std::string TBytesField::AsString() const {
  TFieldData data;
  return GetData(data) ? BytesOf(data) : std::string();
}

void TBytesField::SetAsString(std::string_view bytes) {
  bytes = CutToSize(bytes, Size());
  // No terminator is added, and zero bytes are kept.
  SetData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// --- TBlobField, TMemoField ---

std::string TBlobField::AsString() const {
  TFieldData data;
  if (!GetData(data)) return {};
  // A memo stops at its first zero; other blob types return every byte.
  return DataType() == TFieldType::ftMemo ? TextOf(data) : BytesOf(data);
}

void TBlobField::SetAsString(std::string_view bytes) {
  // Unlike the other setters, the value is not cut to Size.
  SetData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}
