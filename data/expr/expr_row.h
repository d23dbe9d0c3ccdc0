// ExprRow: how the evaluator reads one row. The dataset engine implements it over its rows; the
// evaluator only reads through it and never keeps a pointer past one evaluation. A field's bytes
// need only last until the next field is read (the evaluator copies decimals; text must stay).
//
// A field's native bytes are those of its engine type (ds_type.h), except that text may come
// without its terminating zero (the size counts the bytes given).
#pragma once

#include <cstdint>

#include "data/expr/ds_type.h"

struct ExprFieldValue {
  engine::DSBlank Blank = engine::DSBlank::kNull;
  std::uint16_t Type = 0;      // engine type code
  const void* Data = nullptr;  // native bytes; may be null when Blank is not kValue
  std::uint32_t Size = 0;      // bytes at Data
};

class ExprRow {
 public:
  virtual ~ExprRow() = default;
  // The value of field `fieldNo` (1-based). A field number the row does not have reads as null.
  virtual ExprFieldValue Field(std::uint16_t fieldNo) const = 0;
};
