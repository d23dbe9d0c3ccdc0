/*
 * Writes and reads dates as fixed ten-character yyyy-MM-dd text, using default settings rather
 * than any caller's regional ones.
 */
#include "base/iso_date.h"

#include "base/format_settings.h"
#include "base/text.h"

std::string IsoDate(TDateTime value) {
  return FormatDateTime("yyyy-MM-dd", value, FormatSettings::Default());
}

std::optional<TDateTime> ParseIsoDate(std::string_view text) {
  if (text.size() != 10) return std::nullopt;
  int parts[3] = {};  // year, month, day
  // Positions 4 and 7 must be dashes and move to the next field, and every other position must be
  // a digit; "2026-1-015" has ten characters but fails.
  for (std::size_t i = 0, part = 0; i < text.size(); ++i) {
    if (i == 4 || i == 7) {
      if (text[i] != '-') return std::nullopt;
      ++part;
    } else if (IsDigit(text[i])) {
      parts[part] = parts[part] * 10 + (text[i] - '0');
    } else {
      return std::nullopt;
    }
  }
  TDateTime date = 0;
  if (!TryEncodeDate(parts[0], parts[1], parts[2], date)) return std::nullopt;
  return date;
}
