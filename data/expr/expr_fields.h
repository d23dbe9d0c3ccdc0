// The field list an expression is compiled against: one plain descriptor per field of the
// dataset, which the cached dataset fills from its fields. Field names are matched without regard
// to letter case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/expr/ds_type.h"

struct ExprFieldDesc {
  std::string Name;
  std::uint16_t FieldNo = 0;  // 1-based position of the field's column in the engine's rows
  // The engine type of the column's values; binary and BLOB values compare with nothing.
  engine::DSType Type = engine::DSType::kBytes;
  // A data field or an internally calculated one; other kinds (calculated, lookup, aggregate)
  // cannot be used in an expression.
  bool Usable = true;
};

using ExprFieldList = std::vector<ExprFieldDesc>;

// The first field named `name` ignoring case; null when there is none.
const ExprFieldDesc* FindExprField(const ExprFieldList& fields, std::string_view name);
