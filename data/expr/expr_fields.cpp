#include "data/expr/expr_fields.h"

#include "base/text.h"

using engine::DSType;

const ExprFieldDesc* FindExprField(const ExprFieldList& fields, std::string_view name) {
  for (const ExprFieldDesc& field : fields) {
    if (SameText(field.Name, name)) return &field;
  }
  return nullptr;
}

std::optional<DSType> EngineTypeOf(ExprFieldType type) {
  using T = ExprFieldType;
  switch (type) {
    case T::ftString:
    case T::ftFixedChar:
    case T::ftWideString:
      return DSType::kText;
    case T::ftDate:
      return DSType::kDate;
    case T::ftBoolean:
      return DSType::kLogical;
    case T::ftSmallint:
      return DSType::kSmallInt;
    case T::ftInteger:
    case T::ftAutoInc:
      return DSType::kInteger;
    case T::ftFloat:
    case T::ftCurrency:
      return DSType::kFloat;
    case T::ftBCD:
    case T::ftFMTBcd:
      return DSType::kBcd;
    case T::ftTime:
      return DSType::kTime;
    case T::ftDateTime:
    case T::ftTimeStamp:
      return DSType::kDateTime;
    case T::ftWord:
      return DSType::kWord;
    case T::ftLargeint:
      return DSType::kLargeInt;
    default:
      return std::nullopt;
  }
}
