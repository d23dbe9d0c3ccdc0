/*
 * Compiles a comparison tree into typed terms that read fields straight from a row's fixed-width
 * buffer, then tests rows against them. Compile walks the tree's nodes in order, copying AND and
 * OR nodes with their operand indexes. It turns each leaf into a Term chosen by field type and
 * constant kind, and afterwards points text constants at the terms' own copies. Because each tree
 * node yields exactly one node here, Test can recurse from node 0 using the tree's indexes.
 * TestTerm checks the blank bit first, then maps the comparison order to the operator through bits
 * worked out in advance.
 */
#include "data/expr/expr_slot_matcher.h"

#include <cstring>

#include "base/bcd.h"

using namespace expreval;
using engine::DSType;
using TreeKind = ExprComparisonTree::Node::Kind;

namespace {

bool IsIntegerType(DSType type) {
  return type == DSType::kSmallInt || type == DSType::kWord || type == DSType::kInteger ||
         type == DSType::kLargeInt;
}

// The fourth case, kLargeInt, falls to the 64-bit read; a kInt term is only built for the four
// integer types.
std::int64_t ReadInteger(DSType type, const std::uint8_t* p) {
  switch (type) {
    case DSType::kSmallInt:
      return Load<std::int16_t>(p);
    case DSType::kWord:
      return Load<std::uint16_t>(p);
    case DSType::kInteger:
      return Load<std::int32_t>(p);
    default:
      return Load<std::int64_t>(p);
  }
}

// A decimal as 18 bytes, whatever part of them the row keeps.
TBcd ReadDecimal(const ExprSlotField& field, const std::uint8_t* p) {
  // At most sizeof(TBcd) bytes are copied, so a wide slot cannot overrun the value.
  TBcd v;
  std::memcpy(&v, p, field.width < sizeof v ? field.width : sizeof v);
  return v;
}

// The value as the evaluator reads it from the row.
Value ReadValue(const ExprSlotField& field, const std::uint8_t* p) {
  // A decimal goes through a full-size copy because the row may keep fewer bytes than the whole
  // value, and Decode accepts a decimal only at its full size.
  if (field.type == DSType::kBcd) {
    const TBcd v = ReadDecimal(field, p);
    return Decode(static_cast<std::uint16_t>(field.type), reinterpret_cast<const std::uint8_t*>(&v),
                  sizeof v);
  }
  return Decode(static_cast<std::uint16_t>(field.type), p, field.width);
}

// The index of the first row of the run that passes `test`, or `count`.
template <class Test>
std::size_t FirstPassing(const std::uint8_t* row, std::size_t count, std::ptrdiff_t stride,
                         const Test& test) {
  for (std::size_t k = 0; k < count; ++k, row += stride) {
    if (test(row)) return k;
  }
  return count;
}

// Works out which orders -1, 0 and 1 satisfy `op`, as bits 0, 1 and 2: kGe gives 0b110 (orders 0
// and 1). Holds is false for any operator that is not relational, so IS NULL and IS NOT NULL terms
// get 0.
std::uint8_t AcceptedOrders(std::uint32_t op) {
  std::uint8_t accepts = 0;
  for (int order = -1; order <= 1; ++order) {
    if (Holds(op, order)) accepts |= static_cast<std::uint8_t>(1 << (order + 1));
  }
  return accepts;
}

}  // namespace

std::unique_ptr<const ExprSlotMatcher> ExprSlotMatcher::Compile(const ExprComparisonTree& tree,
                                                                const ExprSlotPlacer& place) {
  // Built with new because the constructor is private.
  auto matcher = std::unique_ptr<ExprSlotMatcher>(new ExprSlotMatcher());
  for (const ExprComparisonTree::Node& n : tree.nodes) {
    if (n.kind == TreeKind::kAnd || n.kind == TreeKind::kOr) {
      matcher->nodes_.push_back({n.kind, n.left, n.right});
      continue;
    }
    // A field that cannot be placed, or a binary, BLOB or memo field, sends the whole tree back to
    // the evaluator.
    const std::optional<ExprSlotField> field = place(n.fieldNo);
    if (!field || field->type == DSType::kBytes || field->type == DSType::kBlob ||
        field->type == DSType::kMemo) {
      return nullptr;
    }
    Term t;
    t.field = *field;
    t.accepts = AcceptedOrders(n.op);
    const Value& c = n.constant;
    const DSType type = field->type;
    if (n.kind == TreeKind::kIsNull) {
      t.how = How::kIsNull;
    } else if (n.kind == TreeKind::kIsNotNull) {
      t.how = How::kIsNotNull;
    } else if (n.kind == TreeKind::kText || (type == DSType::kText && c.tag == Value::kText)) {
      // The text comparison node holds for text fields only.
      t.how = type == DSType::kText ? How::kText : How::kNever;
      // A plain comparison of a text field with a text constant also takes this path, with the
      // node's case flag and prefix length at their defaults.
      t.text.assign(c.s, c.len);
      t.caseInsensitive = n.caseInsensitive;
      t.partial = n.partial;
    } else if (IsIntegerType(type) && c.tag == Value::kInt) {
      // An integer field against an integer constant compares as 64-bit integers, with no Value
      // built per row.
      t.how = How::kInt;
      t.integer = c.i;
    } else if ((type == DSType::kDate && c.tag == Value::kDate) ||
               (type == DSType::kTime && c.tag == Value::kTime)) {
      // Dates and times are both read as 32-bit counts, so one integer test serves both.
      t.how = How::kDay;
      t.integer = c.i;
    } else if (type == DSType::kBcd && (c.tag == Value::kBcd || c.tag == Value::kInt)) {
      t.how = How::kDecimal;
      // An integer constant becomes a decimal once here, and PrepareDecimal works out its
      // scaled-integer form before any row is read.
      t.decimal = PrepareDecimal(c.tag == Value::kBcd ? c.bcd : IntegerToBcd(c.i));
    } else {
      // Every other pair, such as a float field or a date field against a date-and-time, goes
      // through CompareValues at each row; a text constant is copied into the term so that it no
      // longer points into the tree.
      t.how = How::kGeneral;
      t.constant = c;
      if (c.tag == Value::kText) t.text.assign(c.s, c.len);
    }
    // The leaf's node keeps its term's index in `left`, so nodes_ stays aligned with the tree's
    // indexes.
    matcher->nodes_.push_back({n.kind, static_cast<std::uint32_t>(matcher->terms_.size()), 0});
    matcher->terms_.push_back(std::move(t));
  }
  // Only now do the texts stay where they are.
  for (Term& t : matcher->terms_) {
    // Each push_back may have moved earlier terms and their strings, so the pointers are set only
    // after the last one.
    if (t.constant.tag == Value::kText) t.constant.s = t.text.data();
  }
  // A one-node tree is tested through its only term; the pointer stays valid because terms_ no
  // longer changes and the matcher cannot be copied.
  if (matcher->nodes_.size() == 1) matcher->single_ = &matcher->terms_.front();
  return matcher;
}

bool ExprSlotMatcher::Test(std::uint32_t node, const std::uint8_t* buffer) const {
  // Recurses with short-circuit AND and OR; a leaf tests the term whose index is in `left`.
  const Node& n = nodes_[node];
  switch (n.kind) {
    case TreeKind::kAnd:
      return Test(n.left, buffer) && Test(n.right, buffer);
    case TreeKind::kOr:
      return Test(n.left, buffer) || Test(n.right, buffer);
    default:
      return TestTerm(terms_[n.left], buffer);
  }
}

std::size_t ExprSlotMatcher::FirstMatch(const std::uint8_t* first, std::size_t count,
                                        std::ptrdiff_t stride) const {
  if (single_ != nullptr && single_->how == How::kDay) {
    // A date compared with one day, the common filter: its test written out in the loop.
    const std::uint32_t blankByte = single_->field.blankByte;
    const std::uint8_t blankMask = single_->field.blankMask;
    const std::uint32_t offset = single_->field.offset;
    const std::int64_t day = single_->integer;
    const unsigned accepts = single_->accepts;
    return FirstPassing(first, count, stride, [&](const std::uint8_t* row) {
      // A set blank bit means null, and no comparison accepts a null.
      if ((row[blankByte] & blankMask) != 0) return false;
      const int order = Order(std::int64_t{Load<std::int32_t>(row + offset)}, day);
      // Order -1, 0 or 1 selects bit 0, 1 or 2 of `accepts`.
      return ((accepts >> (order + 1)) & 1) != 0;
    });
  }
  // Every other shape tests each row through Matches.
  return FirstPassing(first, count, stride,
                      [this](const std::uint8_t* row) { return Matches(row); });
}

bool ExprSlotMatcher::TestTerm(const Term& t, const std::uint8_t* buffer) const {
  // The blank bit alone decides IS NULL and IS NOT NULL; every other test of a null field is
  // false.
  const bool isNull = (buffer[t.field.blankByte] & t.field.blankMask) != 0;
  if (t.how == How::kIsNull) return isNull;
  if (t.how == How::kIsNotNull) return !isNull;
  if (isNull) return false;
  const std::uint8_t* p = buffer + t.field.offset;
  int order = 0;
  switch (t.how) {
    case How::kInt:
      order = Order(ReadInteger(t.field.type, p), t.integer);
      break;
    case How::kDay:
      order = Order(std::int64_t{Load<std::int32_t>(p)}, t.integer);
      break;
    case How::kDecimal:
      order = CompareDecimals(ReadDecimal(t.field, p), t.decimal);
      break;
    case How::kText: {
      // The text ends at the first zero within the width. With a prefix length, such as partial 3,
      // the row text "Smithers" compares as "Smi".
      std::size_t len = strnlen(reinterpret_cast<const char*>(p), t.field.width);
      if (t.partial != 0 && len > t.partial) len = t.partial;
      order = CompareText(reinterpret_cast<const char*>(p), len, t.text.data(), t.text.size(),
                          t.caseInsensitive);
      break;
    }
    case How::kGeneral:
      order = CompareValues(ReadValue(t.field, p), t.constant);
      // kIncomparable is none of -1, 0 and 1, so it must not reach the bit test.
      if (order == kIncomparable) return false;
      break;
    // A kNever term ends here: a text comparison against a field that is not text never holds.
    default:
      return false;
  }
  return ((t.accepts >> (order + 1)) & 1) != 0;
}
