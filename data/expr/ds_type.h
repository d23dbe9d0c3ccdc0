// DSType and DSBlank: the dataset engine's type codes, which say what the native bytes of a value
// are, and its blank indicators. The columns of a packet and the constants and fields of a
// compiled expression carry the same codes, so the engine hands its rows to the expression
// evaluator without translating them. They live in the lowest layer that needs them: the
// expression compiler sits below the engine.
//
// Native bytes of a value (little-endian):
//   kText      the characters and a terminating zero (column size = maximum characters)
//   kDate      int32 day number, 1 January of year 1 being day 1
//   kLogical   int16 0 or 1
//   kSmallInt  int16;  kInteger int32;  kWord uint16;  kLargeInt int64
//   kFloat     double (floating and money)
//   kBcd       18-byte packed decimal
//   kTime      int32 milliseconds of the day
//   kDateTime  double: day number as for kDate times 86,400,000 plus milliseconds of the day
//   kBytes     fixed-size binary, column size bytes
//   kBlob, kMemo  variable-length binary / text, any length (column size 0)
#pragma once

#include <cstdint>

namespace engine {

enum class DSType : std::uint8_t {
  kText = 1,
  kDate = 2,
  kLogical = 4,
  kSmallInt = 5,
  kInteger = 6,
  kFloat = 7,
  kBcd = 8,
  kTime = 10,
  kDateTime = 11,
  kWord = 12,
  kLargeInt = 18,
  kBytes = 20,
  kBlob = 21,
  kMemo = 22,
};

// Blank indicator of a field value.
enum class DSBlank : std::uint8_t {
  kValue = 0,
  kNull = 1,
  // Only in the modified row of a delta: the field kept its original value. The expression
  // evaluator reads it as null.
  kUnchanged = 2,
};

}  // namespace engine
