/*
 * Builds the typed node tree that the parser assembles through TFilterExpr, then hands it to
 * WriteExprRecord. Each New* call checks its operands' categories at once and throws through
 * ExprError, so the first error met in the text is the one reported. Constants start untyped; when
 * compared with a field or a function call they are tied to its engine type, and their conversion
 * waits for the writer. Add owns every node and keeps a running node-area size using the writer's
 * formula, so an oversized expression fails while it is still being parsed.
 */
#include "data/expr/filter_expr.h"

#include <algorithm>

#include "base/exceptions.h"
#include "base/text.h"
#include "data/expr/expr_functions.h"
#include "data/expr/expr_messages.h"
#include "data/expr/expr_writer.h"

void ExprError(const std::string& text) {
  throw EDatabaseError(text);
}

namespace {

using Category = ExprNode::Category;
using Kind = ExprNode::Kind;

// Every engine type not named here counts as numeric, including the integer, floating and BCD
// kinds.
Category CategoryOfType(engine::DSType type) {
  using engine::DSType;
  switch (type) {
    case DSType::kText:
      return Category::kText;
    case DSType::kDate:
    case DSType::kTime:
    case DSType::kDateTime:
      return Category::kTemporal;
    case DSType::kLogical:
      return Category::kLogical;
    case DSType::kBytes:
    case DSType::kBlob:
    case DSType::kMemo:
      return Category::kBinary;
    default:
      return Category::kNumeric;
  }
}

Category CategoryOfForm(ExprNode::ConstForm form) {
  switch (form) {
    case ExprNode::ConstForm::kString:
      return Category::kText;
    case ExprNode::ConstForm::kNumber:
      return Category::kNumeric;
    case ExprNode::ConstForm::kLogical:
      return Category::kLogical;
  }
  return Category::kNone;
}

bool IsConst(const ExprNode* n) {
  return n->NodeKind == Kind::kConst;
}
bool IsField(const ExprNode* n) {
  return n->NodeKind == Kind::kField;
}
// Nodes whose type a constant beside them takes.
bool IsTyped(const ExprNode* n) {
  return n->NodeKind == Kind::kField || n->NodeKind == Kind::kFunction;
}
bool IsNull(const ExprNode* n) {
  return n->NodeKind == Kind::kNull;
}

ExprNode BinaryNode(exprrec::Operator op, Category type, ExprNode* left, ExprNode* right) {
  ExprNode n;
  n.NodeKind = Kind::kBinary;
  n.Op = op;
  n.Type = type;
  n.Left = left;
  n.Right = right;
  return n;
}

}  // namespace

TFilterExpr::TFilterExpr(TFilterOptions options, const FormatSettings& settings)
    : options_(options), settings_(settings) {}

TFilterExpr::~TFilterExpr() = default;

// Every node made is counted, including null nodes that a comparison then drops. Literal bytes are
// not counted; the writer checks those.
ExprNode* TFilterExpr::Add(ExprNode node, std::size_t operandCount) {
  // The record's offsets are 16-bit: refuse early, before a huge text builds a deep tree.
  nodeBytes_ += exprrec::kNodeHeadSize + 2 * operandCount;
  if (nodeBytes_ + exprrec::kHeaderSize > exprrec::kMaxRecordSize) {
    ExprError(exprmsg::kIncorrectlyFormed);
  }
  nodes_.push_back(std::make_unique<ExprNode>(std::move(node)));
  return nodes_.back().get();
}

ExprNode* TFilterExpr::NewFieldNode(const ExprFieldDesc& field, std::string_view nameAsWritten) {
  if (!field.Usable) ExprError(Format(exprmsg::kFieldNotUsable, nameAsWritten));
  ExprNode n;
  n.NodeKind = Kind::kField;
  n.Op = exprrec::kFieldOp;
  // The node keeps a pointer to the caller's field description, and the writer reads its FieldNo.
  n.Field = &field;
  n.ValueType = field.Type;
  n.Text = std::string(nameAsWritten);
  n.Type = CategoryOfType(field.Type);
  return Add(std::move(n), 2);
}

ExprNode* TFilterExpr::NewConstNode(ExprNode::ConstForm form, std::string text) {
  ExprNode n;
  n.NodeKind = Kind::kConst;
  n.Op = exprrec::kConstOp;
  n.Form = form;
  n.Text = std::move(text);
  // A string constant starts as text and a number as numeric; a constant is temporal only after
  // being tied to a date or time field.
  n.Type = CategoryOfForm(form);
  return Add(std::move(n), 3);
}

ExprNode* TFilterExpr::NewNullNode() {
  ExprNode n;
  n.NodeKind = Kind::kNull;
  // A null node has no category; NewCompareNode turns it into IS NULL or IS NOT NULL of the other
  // side.
  return Add(std::move(n), 0);
}

void TFilterExpr::RequireCategory(const ExprNode* node, Category category) const {
  if (IsNull(node)) ExprError(exprmsg::kNullOnlyWithEq);
  if (node->Type != category) ExprError(exprmsg::kTypeMismatch);
}

void TFilterExpr::RequireComparable(const ExprNode* a, const ExprNode* b) const {
  if (IsNull(a) || IsNull(b)) ExprError(exprmsg::kNullOnlyWithEq);
  if (a->Type == Category::kBinary || b->Type == Category::kBinary) {
    ExprError(exprmsg::kTypeMismatch);
  }
  // A constant beside a field takes the field's type; the conversion checks it when written.
  if ((IsConst(a) && IsTyped(b)) || (IsTyped(a) && IsConst(b))) return;
  // All other pairs must match exactly, such as a field against a call or two constants; 'a' = 1
  // fails here.
  if (a->Type != b->Type) ExprError(exprmsg::kTypeMismatch);
}

void TFilterExpr::TieConstant(ExprNode* constant, const ExprNode* other) const {
  // A constant that is already tied keeps its first type, and constants never tie to each other.
  if (IsConst(constant) && IsTyped(other) && !constant->Tied) {
    constant->Tied = true;
    constant->ValueType = other->ValueType;
    constant->Type = other->Type;
  }
}

void TFilterExpr::RequireComparableAndTie(ExprNode* a, ExprNode* b) const {
  RequireComparable(a, b);
  TieConstant(a, b);
  TieConstant(b, a);
}

ExprNode* TFilterExpr::NewSameCategoryNode(exprrec::Operator op, Category category, ExprNode* left,
                                           ExprNode* right) {
  RequireCategory(left, category);
  RequireCategory(right, category);
  return Add(BinaryNode(op, category, left, right), 2);
}

ExprNode* TFilterExpr::NewCompareNode(exprrec::Operator op, ExprNode* left, ExprNode* right) {
  if (IsNull(left) || IsNull(right)) {
    if (op != exprrec::kEq && op != exprrec::kNe) ExprError(exprmsg::kNullOnlyWithEq);
    ExprNode* other = IsNull(left) ? right : left;
    // NULL on both sides leaves nothing to test, so it is refused.
    if (IsNull(other)) ExprError(exprmsg::kTypeMismatch);
    return NewUnaryNode(op == exprrec::kEq ? exprrec::kIsNull : exprrec::kIsNotNull, other);
  }
  RequireComparableAndTie(left, right);
  // When only the right side is typed, the sides swap and the operator is mirrored: 5 < Price
  // becomes Price > 5, so the field or call is on the left.
  if (IsTyped(right) && !IsTyped(left)) {
    std::swap(left, right);
    op = exprrec::Mirrored(op);
  }

  ExprNode n = BinaryNode(op, Category::kLogical, left, right);
  // Only a text field compared with a constant gets the four-operand compare node. Even then the
  // options must ask for case folding, or the constant must end in '*'; otherwise a plain binary
  // node is made.
  if (IsField(left) && left->Type == Category::kText && IsConst(right)) {
    const bool caseInsensitive = (options_ & foCaseInsensitive) != 0;
    const bool partial =
        (options_ & foNoPartialCompare) == 0 && !right->Text.empty() && right->Text.back() == '*';
    if (caseInsensitive || partial) {
      n.NodeKind = Kind::kCompare;
      n.CaseInsensitive = caseInsensitive;
      if (partial) {
        // The '*' is removed from the constant itself, so 'Sm*' is written as 'Sm' with prefix
        // length 2.
        right->Text.pop_back();
        n.PartialLength =
            static_cast<std::uint16_t>(std::min(right->Text.size(), kMaxTextConstant));
      }
      return Add(std::move(n), 4);
    }
  }
  return Add(std::move(n), 2);
}

ExprNode* TFilterExpr::NewLikeNode(ExprNode* left, ExprNode* right) {
  // Tying comes first, so a string pattern next to a numeric field becomes numeric and then fails
  // the text test below.
  RequireComparableAndTie(left, right);
  if (left->Type != Category::kText || right->Type != Category::kText) {
    ExprError(exprmsg::kTypeMismatch);
  }
  return Add(BinaryNode(exprrec::kLike, Category::kLogical, left, right), 2);
}

ExprNode* TFilterExpr::NewInNode(ExprNode* left, std::vector<ExprNode*> list) {
  // Each element is checked and tied against the left side; a list with no elements yields a node
  // with a zero count.
  for (ExprNode* element : list) RequireComparableAndTie(left, element);
  ExprNode n;
  n.NodeKind = Kind::kList;
  n.Op = exprrec::kIn;
  n.Type = Category::kLogical;
  n.Left = left;
  const std::size_t count = list.size();
  n.List = std::move(list);
  return Add(std::move(n), 2 + count);
}

ExprNode* TFilterExpr::NewLogicalNode(exprrec::Operator op, ExprNode* left, ExprNode* right) {
  return NewSameCategoryNode(op, Category::kLogical, left, right);
}

ExprNode* TFilterExpr::NewUnaryNode(exprrec::Operator op, ExprNode* operand) {
  // NOT needs a logical operand; IS NULL and IS NOT NULL take any non-null node, even one of
  // binary category.
  if (op == exprrec::kNot) {
    RequireCategory(operand, Category::kLogical);
  } else if (IsNull(operand)) {
    ExprError(exprmsg::kNullOnlyWithEq);
  }
  ExprNode n;
  n.NodeKind = Kind::kUnary;
  n.Op = op;
  n.Type = Category::kLogical;
  n.Left = operand;
  return Add(std::move(n), 1);
}

// Constants here stay untied, so numeric constants are written as floating numbers, and dates and
// times cannot take part.
ExprNode* TFilterExpr::NewArithmeticNode(exprrec::Operator op, ExprNode* left, ExprNode* right) {
  return NewSameCategoryNode(op, Category::kNumeric, left, right);
}

ExprNode* TFilterExpr::NewFunctionNode(std::string_view name, std::vector<ExprNode*> args) {
  const ExprFunctionInfo* info = FindExprFunction(name);
  // An unknown name makes the expression malformed, while a known name with the wrong arguments is
  // a type mismatch.
  if (!info) ExprError(exprmsg::kIncorrectlyFormed);
  if (args.size() < info->MinArgs || args.size() > info->MaxArgs) {
    ExprError(exprmsg::kTypeMismatch);
  }
  // The function's entry decides whether the first argument is text or temporal; every later
  // argument must be numeric. Arguments are not tied, so an untied constant cannot serve as a
  // temporal argument.
  RequireCategory(args[0], info->TextArgument ? Category::kText : Category::kTemporal);
  for (std::size_t k = 1; k < args.size(); ++k) RequireCategory(args[k], Category::kNumeric);
  ExprNode n;
  n.NodeKind = Kind::kFunction;
  n.Op = exprrec::kCall;
  // The table's spelling of the name is stored, not the text as written.
  n.Text = std::string(info->Name);
  // The result type lets a constant compared with the call be tied to it, just as with a field.
  n.ValueType = info->Result;
  n.Type = CategoryOfType(info->Result);
  const std::size_t count = args.size();
  n.List = std::move(args);
  return Add(std::move(n), 2 + count);
}

std::vector<std::uint8_t> TFilterExpr::GetFilterData(const ExprNode* root) {
  // A bare NULL, or a non-logical root such as Price + 1, cannot serve as a filter.
  if (IsNull(root)) ExprError(exprmsg::kNullOnlyWithEq);
  if (root->Type != Category::kLogical) ExprError(exprmsg::kIncorrectlyFormed);
  return WriteExprRecord(*root, settings_);
}
