/*
 * Converts a parameter's stored value to each requested type, and splits a statement text into
 * placeholder text and parameter names. Each getter tries the variant alternatives it converts
 * directly. Most getters then fall back on AsLargeInt, so integer-like reading goes through one
 * place. ParseSQL scans the text once and tracks whether it is inside quotes. TParams can rebuild
 * its list from the names it collects, dropping repeats.
 */
#include "db/dataset/params.h"

#include <cmath>

#include "base/exceptions.h"
#include "base/format_settings.h"
#include "base/text.h"
#include "db/dataset/field_values.h"

// --- TParam ---

namespace {

// Being [[noreturn]] lets callers such as AsDateTime end on this call without a return.
[[noreturn]] void CannotConvert(const std::string& name, const char* to) {
  throw EConvertError(Format("Parameter '%s' cannot be read as %s", name, to));
}

}  // namespace

std::int64_t TParam::AsLargeInt() const {
  if (const auto* v = std::get_if<std::int64_t>(&value_)) return *v;
  if (const auto* v = std::get_if<bool>(&value_)) return *v ? 1 : 0;
  // Cut toward zero, as the cast does, but refused beyond 64 bits, where the cast is undefined.
  if (const auto* v = std::get_if<double>(&value_)) {
    return field_values::RoundDouble(std::trunc(*v));
  }
  // Integer division drops the fraction toward zero, matching the double case above.
  if (const auto* v = std::get_if<Currency>(&value_)) return v->Raw() / Currency::kScale;
  // A BCD value is turned into Currency first, then cut like a Currency value.
  if (const auto* v = std::get_if<TBcd>(&value_)) return BcdToCurrency(*v).Raw() / Currency::kScale;
  if (const auto* v = std::get_if<std::string>(&value_)) return StrToInt64(*v);
  // Every other alternative has been tested, so only a null reaches here.
  return 0;
}

std::int32_t TParam::AsInteger() const {
  // Reading through AsLargeInt lets every stored type convert; the result is then narrowed to 32
  // bits.
  return field_values::NarrowToInteger(AsLargeInt());
}

bool TParam::AsBoolean() const {
  if (const auto* v = std::get_if<std::string>(&value_)) {
    // Text is trimmed and compared ignoring case, so " true " gives true. Any other text throws
    // rather than being read as a number, so "1" raises.
    if (SameText(Trim(*v), "True")) return true;
    if (SameText(Trim(*v), "False")) return false;
    CannotConvert(name_, "Boolean");
  }
  // Doubles are truncated first, so 0.5 becomes 0 and reads false; a null reads false.
  return AsLargeInt() != 0;
}

double TParam::AsFloat() const {
  if (const auto* v = std::get_if<double>(&value_)) return *v;
  if (const auto* v = std::get_if<Currency>(&value_)) return v->ToDouble();
  if (const auto* v = std::get_if<TBcd>(&value_)) return BcdToDouble(*v);
  if (const auto* v = std::get_if<std::string>(&value_)) {
    // Uses the default format settings, whatever the caller's locale.
    return StrToFloat(*v, FormatSettings::Default());
  }
  // Reached by an int64, a bool or a null: true gives 1.0, and null gives 0.0.
  return static_cast<double>(AsLargeInt());
}

Currency TParam::AsCurrency() const {
  if (const auto* v = std::get_if<Currency>(&value_)) return *v;
  if (const auto* v = std::get_if<TBcd>(&value_)) return BcdToCurrency(*v);
  if (const auto* v = std::get_if<double>(&value_)) return Currency::FromDouble(*v);
  // "." is the decimal separator whatever the locale.
  if (const auto* v = std::get_if<std::string>(&value_)) return Currency::Parse(*v, '.');
  return Currency::FromInt(AsLargeInt());
}

TBcd TParam::AsBCD() const {
  if (const auto* v = std::get_if<TBcd>(&value_)) return *v;
  if (const auto* v = std::get_if<Currency>(&value_)) return CurrencyToBcd(*v);
  if (const auto* v = std::get_if<double>(&value_)) return DoubleToBcd(*v);
  if (const auto* v = std::get_if<std::string>(&value_)) return StrToBcd(*v, '.');
  return IntegerToBcd(AsLargeInt());
}

TDateTime TParam::AsDateTime() const {
  // Dates and times are stored as doubles, so any double reads as a date, even one set with
  // SetAsFloat.
  if (const auto* v = std::get_if<double>(&value_)) return *v;
  if (const auto* v = std::get_if<std::string>(&value_)) {
    return StrToDateTime(*v, FormatSettings::Default());
  }
  // A null reads as 0; integers, booleans, Currency and BCD values throw.
  if (IsNull()) return 0;
  CannotConvert(name_, "DateTime");
}

std::string TParam::AsString() const {
  const FormatSettings fs = FormatSettings::Default();
  if (const auto* v = std::get_if<std::string>(&value_)) return *v;
  if (const auto* v = std::get_if<std::int64_t>(&value_)) return IntToStr(*v);
  if (const auto* v = std::get_if<bool>(&value_)) return *v ? "True" : "False";
  if (const auto* v = std::get_if<Currency>(&value_)) return v->ToString('.');
  if (const auto* v = std::get_if<TBcd>(&value_)) return BcdToStr(*v, '.');
  if (const auto* v = std::get_if<double>(&value_)) {
    // The data type decides the rendering. The same double prints as a date after SetAsDate and as
    // a number after SetAsFloat.
    switch (data_type_) {
      case TFieldType::ftDate:
        return DateToStr(*v, fs);
      case TFieldType::ftTime:
        return TimeToStr(*v, fs);
      case TFieldType::ftDateTime:
      case TFieldType::ftTimeStamp:
        return DateTimeToStr(*v, fs);
      default:
        return FloatToStr(*v, fs);
    }
  }
  // Only a null reaches here.
  return {};
}

// --- Parsing ---

namespace {

bool IsNameChar(char c) {
  // The cast keeps bytes above 127 (such as UTF-8 sequences) as name characters where char is
  // signed.
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         u > 127;
}

}  // namespace

TParsedSQL ParseSQL(std::string_view text) {
  TParsedSQL result;
  result.Text.reserve(text.size());
  char quote = 0;  // the quote character of the quoted text we are in, or 0
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (quote) {
      // A doubled quote closes and reopens the text, so toggling handles it.
      if (c == quote) quote = 0;
      result.Text += c;
      ++i;
    } else if (c == '\'' || c == '"') {
      quote = c;
      result.Text += c;
      ++i;
    } else if (c == ':' && i + 1 < text.size() && text[i + 1] == ':') {
      result.Text += "::";
      i += 2;
    } else if (c == ':' && i + 1 < text.size() && IsNameChar(text[i + 1])) {
      std::size_t end = i + 1;
      while (end < text.size() && IsNameChar(text[end])) ++end;
      result.Names.emplace_back(text.substr(i + 1, end - i - 1));
      result.Text += '?';
      i = end;
    } else {
      // A lone colon, or one at the end of the text, is copied as is.
      result.Text += c;
      ++i;
    }
  }
  return result;
}

// --- TParams ---

TParam& TParams::Items(int index) {
  // Delegates to the const overload; casting away const is sound because this object is not const.
  return const_cast<TParam&>(static_cast<const TParams&>(*this).Items(index));
}

const TParam& TParams::Items(int index) const {
  if (index < 0 || index >= Count()) ListIndexError(index);
  return items_[static_cast<std::size_t>(index)];
}

TParam& TParams::Add(std::string name, TFieldType type) {
  items_.emplace_back(std::move(name), type);
  // The reference stays valid only until the next Add, which may reallocate the vector.
  return items_.back();
}

TParam* TParams::FindParam(std::string_view name) {
  return const_cast<TParam*>(static_cast<const TParams&>(*this).FindParam(name));
}

const TParam* TParams::FindParam(std::string_view name) const {
  for (const TParam& param : items_) {
    // The first match wins, so a later duplicate added with Add is never found.
    if (SameText(param.Name(), name)) return &param;
  }
  return nullptr;
}

TParam& TParams::ParamByName(std::string_view name) {
  TParam* param = FindParam(name);
  if (!param) DatabaseErrorFmt("Parameter '%s' not found", nullptr, name);
  return *param;
}

std::string TParams::ParseSQL(std::string_view text, bool create) {
  // The "::" qualifier is needed because this member hides the free function.
  TParsedSQL parsed = ::ParseSQL(text);
  if (create) {
    // Clearing first means FindParam sees only names added in this call. ":a, :A, :b" gives
    // parameters a and b, while the text keeps three "?".
    items_.clear();
    for (std::string& name : parsed.Names) {
      if (!FindParam(name)) Add(std::move(name));
    }
  }
  return std::move(parsed.Text);
}
