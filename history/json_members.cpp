#include "history/json_members.h"

#include <cstring>

namespace {

constexpr std::size_t kBad = std::string_view::npos;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos;
}

// `pos` at an opening quote; answers one past the closing quote. Rows are mostly strings: the
// quotes are found with memchr, then those that a backslash escapes are passed over.
std::size_t SkipString(std::string_view text, std::size_t pos) {
  for (++pos;;) {
    const void* found = std::memchr(text.data() + pos, '"', text.size() - pos);
    if (found == nullptr) return kBad;
    const std::size_t quote =
        static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    std::size_t backslashes = 0;
    while (quote - backslashes > pos && text[quote - backslashes - 1] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return quote + 1;
    pos = quote + 1;
  }
}

// "true", "false", "null", or something shaped like a number (its digits are the parser's to
// check).
bool IsNumberOrLiteral(std::string_view word) {
  if (word == "true" || word == "false" || word == "null") return true;
  if (word.empty()) return false;
  for (const char c : word) {
    if ((c < '0' || c > '9') && c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E') {
      return false;
    }
  }
  return true;
}

// `pos` at the first byte of a value; answers one past it. Inside `elements` (when given) counts
// the elements of the array or members of the object starting at `pos`.
std::size_t SkipValue(std::string_view text, std::size_t pos, int* elements = nullptr) {
  if (pos >= text.size()) return kBad;
  const char first = text[pos];
  if (first == '"') return SkipString(text, pos);
  if (first != '{' && first != '[') {
    // A number or a literal: up to the next delimiter.
    const std::size_t start = pos;
    while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != ',' && text[pos] != '}' &&
           text[pos] != ']') {
      ++pos;
    }
    return IsNumberOrLiteral(text.substr(start, pos - start)) ? pos : kBad;
  }
  // Brackets of either kind close in the order they opened.
  char open[64];
  int depth = 0;
  bool empty = true;
  int commas = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '"') {
      pos = SkipString(text, pos);
      if (pos == kBad) return kBad;
      if (depth == 1) empty = false;
      continue;
    }
    if (c == '{' || c == '[') {
      if (depth == static_cast<int>(sizeof open)) return kBad;
      if (depth == 1) empty = false;
      open[depth++] = c;
    } else if (c == '}' || c == ']') {
      if (depth == 0 || open[depth - 1] != (c == '}' ? '{' : '[')) return kBad;
      if (--depth == 0) {
        if (elements) *elements = empty ? 0 : commas + 1;
        return pos + 1;
      }
    } else if (depth == 1 && c == ',') {
      ++commas;
    } else if (depth == 1 && !IsBlank(c)) {
      empty = false;
    }
    ++pos;
  }
  return kBad;
}

}  // namespace

bool ScanJsonObject(std::string_view text, std::vector<JsonMember>& members) {
  members.clear();
  std::size_t pos = SkipBlanks(text, 0);
  if (pos >= text.size() || text[pos] != '{') return false;
  pos = SkipBlanks(text, pos + 1);
  if (pos < text.size() && text[pos] == '}') return SkipBlanks(text, pos + 1) == text.size();
  while (pos < text.size()) {
    if (text[pos] != '"') return false;
    const std::size_t key_end = SkipString(text, pos);
    if (key_end == kBad) return false;
    JsonMember member{.key = text.substr(pos + 1, key_end - pos - 2)};
    pos = SkipBlanks(text, key_end);
    if (pos >= text.size() || text[pos] != ':') return false;
    member.value_begin = SkipBlanks(text, pos + 1);
    member.value_end = SkipValue(text, member.value_begin);
    if (member.value_end == kBad) return false;
    members.push_back(member);
    pos = SkipBlanks(text, member.value_end);
    if (pos >= text.size()) return false;
    if (text[pos] == '}') return SkipBlanks(text, pos + 1) == text.size();
    if (text[pos] != ',') return false;
    pos = SkipBlanks(text, pos + 1);
  }
  return false;
}

int CountJsonArrayElements(std::string_view text) {
  const std::size_t pos = SkipBlanks(text, 0);
  if (pos >= text.size() || text[pos] != '[') return -1;
  int elements = 0;
  const std::size_t end = SkipValue(text, pos, &elements);
  if (end == kBad || SkipBlanks(text, end) != text.size()) return -1;
  return elements;
}

std::string_view FirstJsonArrayElement(std::string_view text) {
  std::size_t pos = SkipBlanks(text, 0);
  if (pos >= text.size() || text[pos] != '[') return {};
  pos = SkipBlanks(text, pos + 1);
  const std::size_t end = SkipValue(text, pos);
  if (end == kBad || text[pos] == ']') return {};
  return text.substr(pos, end - pos);
}
