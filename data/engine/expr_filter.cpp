#include "data/engine/expr_filter.h"

#include <exception>
#include <memory>
#include <optional>

#include "data/engine/row_layout.h"
#include "data/expr/expr_evaluator.h"
#include "data/expr/expr_row.h"
#include "data/expr/expr_slot_matcher.h"

namespace engine {

namespace {

// The engine's row as the evaluator reads it.
class RowAdapter final : public ExprRow {
 public:
  explicit RowAdapter(const DSRowView& row) : row_(row) {}
  ExprFieldValue Field(std::uint16_t fieldNo) const override {
    last_ = row_.Field(fieldNo);
    ExprFieldValue out;
    out.Blank = last_.blank;
    out.Type = static_cast<std::uint16_t>(last_.type);
    out.Data = last_.data;
    out.Size = last_.size;
    return out;
  }

 private:
  const DSRowView& row_;
  mutable DSValueView last_;  // holds a widened decimal until the next field is read
};

// An expression tested on rows: straight on a row's slot when the expression and the fields allow
// (see ExprSlotMatcher), else through the evaluator.
class ExprRowTest {
 public:
  explicit ExprRowTest(std::span<const std::uint8_t> record)
      : evaluator_(record), tree_(evaluator_.ComparisonTree()) {}

  bool operator()(const DSRowView& row) {
    const DSRowSlot slot = row.Slot();
    if (slot.bytes != nullptr) {
      if (const ExprSlotMatcher* matcher = MatcherFor(*slot.layout)) {
        return matcher->Matches(slot.bytes);
      }
    }
    return evaluator_.Matches(RowAdapter(row));
  }

  // The matcher for rows of `layout`, or null when the evaluator must serve them.
  const ExprSlotMatcher* MatcherFor(const std::shared_ptr<const RowLayout>& layout) {
    if (!tree_ || !layout) return nullptr;
    if (layout.get() != layout_.get()) Bind(layout);
    return matcher_.get();
  }

 private:
  // Compiles the matcher for the rows of `layout`, which it keeps alive so that a layout met
  // later at the same address is never mistaken for it.
  void Bind(const std::shared_ptr<const RowLayout>& layout) {
    layout_ = layout;
    matcher_ = ExprSlotMatcher::Compile(*tree_, [&](std::uint16_t fieldNo) {
      std::optional<ExprSlotField> field;
      if (fieldNo < 1 || fieldNo > layout->count()) return field;
      const std::uint16_t index = fieldNo - 1;
      field = ExprSlotField{.type = layout->columns()[index].type,
                            .offset = layout->offset(index),
                            .width = layout->valueWidth(index),
                            .blankByte = RowLayout::BlankByte(index),
                            .blankMask = RowLayout::BlankMask(index)};
      return field;
    });
  }

  ExprEvaluator evaluator_;
  std::optional<ExprComparisonTree> tree_;
  std::shared_ptr<const RowLayout> layout_;
  std::unique_ptr<const ExprSlotMatcher> matcher_;
};

DSStatus MakeExprTest(std::span<const std::uint8_t> record, std::shared_ptr<ExprRowTest>& out,
                      std::string& why) {
  try {
    out = std::make_shared<ExprRowTest>(record);
  } catch (const std::exception& e) {
    why = e.what();
    return kDSBadFilter;
  }
  return kDSOk;
}

}  // namespace

DSStatus MakeExprPredicate(std::span<const std::uint8_t> record, DSRowPredicate& out,
                           std::string& why) {
  std::shared_ptr<ExprRowTest> test;
  if (DSStatus s = MakeExprTest(record, test, why); s != kDSOk) return s;
  out = [test](const DSRowView& row) { return (*test)(row); };
  return kDSOk;
}

DSStatus AddExprFilter(IDSCursor& cursor, std::span<const std::uint8_t> record, DSFilterId& id,
                       std::string& why) {
  std::shared_ptr<ExprRowTest> test;
  if (DSStatus s = MakeExprTest(record, test, why); s != kDSOk) return s;
  if (const ExprSlotMatcher* matcher = test->MatcherFor(cursor.Layout())) {
    return cursor.AddSlotFilter(
        [test, matcher](const std::uint8_t* first, std::size_t count, std::ptrdiff_t stride) {
          return matcher->FirstMatch(first, count, stride);
        },
        id);
  }
  return cursor.AddFilter([test](const DSRowView& row) { return (*test)(row); }, id);
}

DSStatus FindFirstExpr(IDSCursor& cursor, std::span<const std::uint8_t> record, std::string& why) {
  DSRowPredicate predicate;
  if (DSStatus s = MakeExprPredicate(record, predicate, why); s != kDSOk) return s;
  return cursor.FindFirst(predicate);
}

}  // namespace engine
