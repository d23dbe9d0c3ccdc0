// ExprSlotMatcher: a filter of the common shape (fields compared with constants, joined by AND and
// OR; see ExprComparisonTree) compiled into typed comparisons that read a row's fixed-width
// buffer directly. A filter over a large dataset tests every row, and the general evaluator
// spends most of its time turning each field into a general value first.
//
// Its answers are those of ExprEvaluator over the same values: nulls compare with nothing, numbers
// by value across integer and decimal, dates by day, text byte by byte with the case and prefix
// rules of the text comparison. Immutable once compiled; Matches allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/expr/ds_type.h"
#include "data/expr/expr_evaluator.h"

// Where one field of a row sits in the row's buffer.
struct ExprSlotField {
  engine::DSType type = engine::DSType::kInteger;
  std::uint32_t offset = 0;  // first byte of the native value
  // Bytes of the value: kText the characters and a terminating zero; kBcd the first `width`
  // bytes of the 18 (the rest read as zero); fixed-size types their native size.
  std::uint32_t width = 0;
  // The field holds a value when (buffer[blankByte] & blankMask) == 0, and is null otherwise.
  std::uint32_t blankByte = 0;
  std::uint8_t blankMask = 0;
};

// Where field `fieldNo` (1-based) sits; empty for a field number the rows do not have.
using ExprSlotPlacer = std::function<std::optional<ExprSlotField>(std::uint16_t fieldNo)>;

class ExprSlotMatcher {
 public:
  // Null when a field of `tree` cannot be placed or is binary or BLOB: the evaluator serves
  // those. Copies what it needs from `tree`.
  static std::unique_ptr<const ExprSlotMatcher> Compile(const ExprComparisonTree& tree,
                                                        const ExprSlotPlacer& place);

  // True when the row in `buffer` satisfies the expression. REQUIRES: `buffer` holds a row laid
  // out as the placer said.
  bool Matches(const std::uint8_t* buffer) const {
    return single_ != nullptr ? TestTerm(*single_, buffer) : Test(0, buffer);
  }

  // The index k of the first of the `count` rows at buffer first + k * stride that satisfies the
  // expression, or `count` when none does: a walk over rows laid out one after another tests
  // them all in one call. REQUIRES: each buffer holds a row laid out as the placer said.
  std::size_t FirstMatch(const std::uint8_t* first, std::size_t count, std::ptrdiff_t stride) const;

  ExprSlotMatcher(const ExprSlotMatcher&) = delete;  // terms point into their own texts
  ExprSlotMatcher& operator=(const ExprSlotMatcher&) = delete;

 private:
  ExprSlotMatcher() = default;

  enum class How : std::uint8_t {
    kIsNull,
    kIsNotNull,
    kInt,      // an integer field against an integer
    kDay,      // a date against a date, a time against a time
    kDecimal,  // a decimal field against a decimal or an integer
    kText,     // a text field against a text
    kGeneral,  // any other pair, through the evaluator's comparison of values
    kNever,    // the text comparison over a field that is not text
  };
  struct Term {
    How how = How::kGeneral;
    ExprSlotField field;
    std::uint8_t accepts = 0;  // bit k set: the operator holds for order k - 1
    std::int64_t integer = 0;
    expreval::DecimalOperand decimal;
    expreval::Value constant;  // kGeneral
    std::string text;          // kText; also where a general text constant points
    bool caseInsensitive = false;
    std::uint16_t partial = 0;
  };
  struct Node {
    ExprComparisonTree::Node::Kind kind{};
    std::uint32_t left = 0, right = 0;  // kAnd, kOr: nodes; otherwise `left` is the term
  };

  bool Test(std::uint32_t node, const std::uint8_t* buffer) const;
  bool TestTerm(const Term& term, const std::uint8_t* buffer) const;

  std::vector<Node> nodes_;
  std::vector<Term> terms_;
  // The one term of an expression that is a single comparison, the common filter, which then
  // needs no walk of the tree.
  const Term* single_ = nullptr;
};
