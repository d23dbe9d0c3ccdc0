/*
 * Implements the name=value list. IndexOfName scans lines in order for the first whose text before
 * its first '=' matches case-insensitively, and Value and SetValue both build on that lookup.
 */
#include "base/param_list.h"

#include "base/exceptions.h"
#include "base/text.h"

namespace {

// The name of a line, or no value when the line has no "=".
bool LineName(std::string_view line, std::string_view& name) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  name = line.substr(0, eq);
  return true;
}

}  // namespace

void ParamList::Delete(int index) {
  if (index < 0 || index >= Count()) ListIndexError(index);
  lines_.erase(lines_.begin() + index);
}

int ParamList::IndexOfName(std::string_view name) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string_view line_name;
    // A line without '=' is skipped even if its whole text equals the name.
    if (LineName(lines_[i], line_name) && SameText(line_name, name)) return static_cast<int>(i);
  }
  return -1;
}

std::string ParamList::Value(std::string_view name) const {
  const int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueAt(i);
}

void ParamList::SetValue(std::string_view name, std::string_view value) {
  std::string line(name);
  line += '=';
  line += value;
  // A matching line is replaced in place and keeps its position. The name is stored as passed, so
  // SetValue("USER", "b") on "User=a" leaves "USER=b".
  const int i = IndexOfName(name);
  if (i < 0)
    lines_.push_back(std::move(line));
  else
    lines_[static_cast<size_t>(i)] = std::move(line);
}

std::string ParamList::ValueAt(int index) const {
  if (index < 0 || index >= Count()) ListIndexError(index);
  const std::string& line = lines_[static_cast<size_t>(index)];
  const size_t eq = line.find('=');
  // Everything after the first '=' is the value, so "a=b=c" gives "b=c".
  return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}
