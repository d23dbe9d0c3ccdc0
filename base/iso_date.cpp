#include "base/iso_date.h"

#include <algorithm>
#include <cctype>

#include "base/format_settings.h"

std::string IsoDate(TDateTime value) {
  return FormatDateTime("yyyy-MM-dd", value, FormatSettings::Default());
}

std::optional<TDateTime> ParseIsoDate(std::string_view text) {
  const auto digits = [&](std::size_t from, std::size_t count) {
    const std::string_view part = text.substr(from, count);
    return std::ranges::all_of(
        part, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
  };
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(0, 4) || !digits(5, 2) ||
      !digits(8, 2)) {
    return std::nullopt;
  }
  const auto number = [&](std::size_t from, std::size_t count) {
    int value = 0;
    for (const char c : text.substr(from, count)) value = value * 10 + (c - '0');
    return value;
  };
  TDateTime date = 0;
  if (!TryEncodeDate(number(0, 4), number(5, 2), number(8, 2), date)) return std::nullopt;
  return date;
}
