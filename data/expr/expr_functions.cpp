/*
 * Looks up an extended-syntax function by name in one fixed table, ignoring case, and returns its
 * argument range, result type and kind of first argument.
 */
#include "data/expr/expr_functions.h"

#include <array>

#include "base/text.h"

const ExprFunctionInfo* FindExprFunction(std::string_view name) {
  using F = ExprFunction;
  using T = engine::DSType;
  // SUBSTRING is the only entry with a range of arguments (two or three); every other function
  // takes exactly one, and only the six text functions take a text first argument.
  static constexpr std::array<ExprFunctionInfo, 14> kFunctions{{
      {"UPPER", F::kUpper, 1, 1, T::kText, true},
      {"LOWER", F::kLower, 1, 1, T::kText, true},
      {"TRIM", F::kTrim, 1, 1, T::kText, true},
      {"TRIMLEFT", F::kTrimLeft, 1, 1, T::kText, true},
      {"TRIMRIGHT", F::kTrimRight, 1, 1, T::kText, true},
      {"SUBSTRING", F::kSubstring, 2, 3, T::kText, true},
      {"YEAR", F::kYear, 1, 1, T::kInteger, false},
      {"MONTH", F::kMonth, 1, 1, T::kInteger, false},
      {"DAY", F::kDay, 1, 1, T::kInteger, false},
      {"HOUR", F::kHour, 1, 1, T::kInteger, false},
      {"MINUTE", F::kMinute, 1, 1, T::kInteger, false},
      {"SECOND", F::kSecond, 1, 1, T::kInteger, false},
      {"DATE", F::kDate, 1, 1, T::kDate, false},
      {"TIME", F::kTime, 1, 1, T::kTime, false},
  }};
  // A linear scan of fourteen entries; the first name equal to `name` ignoring case wins, and an
  // unknown name gives null.
  for (const ExprFunctionInfo& f : kFunctions) {
    if (SameText(name, f.Name)) return &f;
  }
  return nullptr;
}
