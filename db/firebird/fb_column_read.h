// Reading the columns of a fetched row: the helpers the cursor's typed getters and its
// bound-row read share. Internal to the cursor.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "db/firebird/fb_statement.h"
#include "db/firebird/fb_values.h"

namespace fb_column {

template <typename T>
inline T Read(const char* data) {
  T value{};
  std::memcpy(&value, data, sizeof value);
  return value;
}

template <typename T>
inline T Read(const XSQLVAR& var) {
  return Read<T>(var.sqldata);
}

// The null indicator of a column that cannot be null.
inline constexpr short kNeverNull = 0;

inline int SqlKind(const XSQLVAR& var) {
  return var.sqltype & ~1;
}

// The value of a CHAR column: its declared characters, without the padding that makes room for
// the widest ones.
inline std::string_view FixedText(const XSQLVAR& var) {
  return FixedTextValue({var.sqldata, static_cast<std::size_t>(var.sqllen)}, var.sqlsubtype & 0xFF);
}

// The characters of a CHAR or VARCHAR column; a CHAR's trailing blanks are dropped when `trim`.
inline std::string_view Chars(const XSQLVAR& var, bool trim) {
  if (SqlKind(var) == SQL_VARYING) {
    return {var.sqldata + sizeof(short),
            std::min<std::size_t>(Read<std::uint16_t>(var), static_cast<std::size_t>(var.sqllen))};
  }
  std::string_view text = FixedText(var);
  if (trim) {
    const std::size_t end = text.find_last_not_of(' ');
    text = text.substr(0, end == std::string_view::npos ? 0 : end + 1);
  }
  return text;
}

// A value written to a bound buffer, which has room for it; answers its length.
template <typename T>
inline std::uint32_t Store(void* out, const T& value) {
  std::memcpy(out, &value, sizeof value);
  return sizeof value;
}

inline std::uint32_t Store(void* out, std::string_view chars) {
  std::memcpy(out, chars.data(), chars.size());
  return static_cast<std::uint32_t>(chars.size());
}

// The decimals of an integer column read as a decimal.
inline int DecimalScale(const XSQLVAR& var) {
  return var.sqlscale < 0 ? -var.sqlscale : 0;
}

// The precision getBcd answers for an integer column: a decimal's own, any other integer's widest.
inline int DecimalPrecision(const XSQLVAR& var, const ColumnShape& shape) {
  const int precision =
      std::max<int>(shape.type == SqlType::Bcd ? shape.precision : 19, DecimalScale(var));
  return std::min(precision, kMaxBcdDigits);
}

}  // namespace fb_column
