// A shallow look at one JSON object in text: where each of its members' values starts and ends,
// without building them. The history reads a record line's summary through it and leaves the
// rows (most of the line) as bytes until a run is selected.
//
// Values are skipped structurally: strings to their closing quote (escapes honoured), objects and
// arrays to their matching bracket, numbers and literals to the next delimiter (they must be
// true, false, null or made of a number's characters). That catches a cut or unbalanced line, not
// every malformed value inside a skipped one; parse a value with a full JSON parser before trusting
// its contents. Pure functions of the text; no allocation besides the answer.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

struct JsonMember {
  std::string_view key;  // as written between the quotes, escapes not decoded
  std::size_t value_begin = 0;
  std::size_t value_end = 0;  // one past the value's last byte
};

// The members of the object that `text` holds (blanks allowed around it), in the order written.
// False when `text` is not one object with string keys and structurally sound values.
bool ScanJsonObject(std::string_view text, std::vector<JsonMember>& members);

// The first element of the array `text` holds; empty when it has none or is no sound array.
std::string_view FirstJsonArrayElement(std::string_view text);

// The number of elements of the array `text` holds, or -1 when it is no sound array.
int CountJsonArrayElements(std::string_view text);
