/*
 * Builds a plain-text table in two passes. The first measures each column's width in characters
 * over the header and every shown value, and decides whether the column aligns right. The second
 * pads each cell to that width, with two blanks between columns.
 */
#include "command/rows_table.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <vector>

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "sí" counts as 2 although
// it takes 3 bytes.
std::size_t Characters(const std::string& utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Shown(const PostedValue& value) {
  switch (value.kind) {
    case PostedValue::Kind::kNull:
      return "";
    case PostedValue::Kind::kInteger:
      return std::to_string(value.integer);
    case PostedValue::Kind::kFloat: {
      char text[32];
      std::snprintf(text, sizeof text, "%.15g", value.number);
      return text;
    }
    case PostedValue::Kind::kBoolean:
      return value.integer ? "sí" : "no";
    case PostedValue::Kind::kText:
      break;
  }
  return value.text;
}

bool IsNumber(const PostedValue& value) {
  // A text value counts as a number only when it is a whole plain decimal such as "-12.50"; "1e5",
  // "12," and "+3" do not.
  static const std::regex kDecimal("-?[0-9]+(\\.[0-9]+)?");
  return value.kind == PostedValue::Kind::kInteger || value.kind == PostedValue::Kind::kFloat ||
         (value.kind == PostedValue::Kind::kText && std::regex_match(value.text, kDecimal));
}

void AppendCell(std::string& line, const std::string& text, std::size_t width, bool right) {
  // The width is at least the cell's own character count, being the column maximum, so the
  // subtraction cannot go below zero.
  const std::string padding(width - Characters(text), ' ');
  line += right ? padding + text : text + padding;
}

void AppendLine(std::string& table, std::string line) {
  // Drops the padding of a left-aligned last cell. A line made only of blanks has npos + 1 == 0
  // and is emptied completely.
  line.erase(line.find_last_not_of(' ') + 1);
  table += line + "\n";
}

}  // namespace

std::string RowsTable(const PostedRows& posted) {
  const std::size_t columns = posted.columns.size();
  std::vector<std::size_t> widths(columns);
  std::vector<bool> right(columns, true);
  for (std::size_t c = 0; c < columns; ++c) {
    widths[c] = Characters(posted.columns[c]);
    for (const std::vector<PostedValue>& row : posted.rows) {
      widths[c] = std::max(widths[c], Characters(Shown(row[c])));
      // Nulls leave the alignment alone, so a column that holds only nulls, or a table with no
      // rows, stays right-aligned, header included.
      if (row[c].kind != PostedValue::Kind::kNull && !IsNumber(row[c])) right[c] = false;
    }
  }
  std::string table;
  std::string header;
  for (std::size_t c = 0; c < columns; ++c) {
    if (c > 0) header += "  ";
    AppendCell(header, posted.columns[c], widths[c], right[c]);
  }
  AppendLine(table, header);
  for (const std::vector<PostedValue>& row : posted.rows) {
    std::string line;
    for (std::size_t c = 0; c < columns; ++c) {
      if (c > 0) line += "  ";
      AppendCell(line, Shown(row[c]), widths[c], right[c]);
    }
    AppendLine(table, line);
  }
  return table;
}
