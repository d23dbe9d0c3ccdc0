/*
 * A case-insensitive linear search of the field list that returns the first matching descriptor.
 */
#include "data/expr/expr_fields.h"

#include "base/text.h"

const ExprFieldDesc* FindExprField(const ExprFieldList& fields, std::string_view name) {
  for (const ExprFieldDesc& field : fields) {
    if (SameText(field.Name, name)) return &field;
  }
  return nullptr;
}
