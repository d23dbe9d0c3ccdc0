/*
 * Turns a serialized expression record into a tree of nodes once, then evaluates that tree against
 * each row. Build checks the header, then BuildNode walks the node area from offset 0. It checks
 * each node's class, operator, operand positions and literals, and appends a Node. The shared
 * `list` holds IN elements and function arguments as runs. Eval recurses from node 0 per row,
 * reads fields through ExprRow and gives an empty Value for blank fields. AddToTree re-expresses
 * the plan as an ExprComparisonTree when it holds only AND/OR over field tests. A malformed record
 * goes to Bad, which does not return.
 */
#include "data/expr/expr_evaluator.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/bcd.h"
#include "base/date_time.h"
#include "base/exceptions.h"
#include "base/text.h"
#include "data/expr/expr_functions.h"
#include "data/expr/expr_messages.h"
#include "data/expr/expr_record.h"
#include "data/expr/expr_value.h"

using namespace expreval;

// BuildNode reserves index 0 before building anything else, so nodes[0] is always the root that
// Matches and ComparisonTree start from.
struct ExprEvaluator::Plan {
  enum class Kind : std::uint8_t {
    kField,
    kConst,
    kNot,
    kIsNull,
    kIsNotNull,
    kCompare,
    kText,
    kAnd,
    kOr,
    kLike,
    kArith,
    kIn,
    kFunction
  };
  // Which fields matter depends on kind: fieldNo for kField, constant for kConst, a and b for
  // operators, and op for the relational or arithmetic code.
  struct Node {
    Kind kind = Kind::kConst;
    std::uint32_t op = 0;
    std::uint16_t fieldNo = 0;
    bool caseInsensitive = false;
    std::uint16_t partial = 0;
    std::uint32_t a = 0, b = 0;  // operands; IN: left node, then `b` elements from list[first]
    std::uint32_t first = 0;
    Value constant;
    ExprFunction function = ExprFunction::kUpper;
    // UPPER and LOWER write their result here; it keeps its capacity from row to row.
    mutable std::string scratch;
  };

  std::vector<std::uint8_t> record;
  std::vector<Node> nodes;
  std::vector<std::uint32_t> list;  // IN elements, function arguments

  // Byte positions read from the header: nodeStart begins the node area and must equal
  // kHeaderSize, literalStart begins the literal area, and total is the whole record length.
  std::size_t nodeStart = 0, literalStart = 0, total = 0;
  // One flag per byte of the node area, used only while building to reject a node reached a second
  // time; the constructor frees it afterwards.
  std::vector<bool> visited;

  [[noreturn]] static void Bad() { ExprError(exprmsg::kIncorrectlyFormed); }

  // Reading past the end of the record goes to Bad instead of out of range.
  std::uint16_t Word(std::size_t at) const {
    if (at + 2 > record.size()) Bad();
    return Load<std::uint16_t>(&record[at]);
  }

  void Build() {
    if (record.size() < exprrec::kHeaderSize) Bad();
    // Header words sit at byte 0 (version), 2 (total length), 6 (node area start) and 8 (literal
    // area start); the word at byte 4 is not read here.
    total = Word(2);
    nodeStart = Word(6);
    literalStart = Word(8);
    if (Word(0) != exprrec::kVersion || total != record.size() ||
        nodeStart != exprrec::kHeaderSize || literalStart < nodeStart || literalStart > total) {
      Bad();
    }
    visited.assign(literalStart - nodeStart, false);
    BuildNode(0, false);
  }

  // Offsets grow strictly from a node to its operands and no node is reached twice, so the plan
  // is a tree no deeper than the record is long.
  std::uint32_t BuildNode(std::size_t offset, bool hasParent, std::size_t parentOffset = 0) {
    const std::size_t area = literalStart - nodeStart;
    // An operand must lie after its parent, so every edge points forward; with `visited` this
    // rules out cycles and shared subtrees. The bounds test comes first, so visited[offset] is
    // never indexed out of range.
    if ((hasParent && offset <= parentOffset) || offset + exprrec::kNodeHeadSize > area ||
        visited[offset]) {
      Bad();
    }
    visited[offset] = true;
    const std::size_t at = nodeStart + offset;
    const std::uint32_t cls = Load<std::uint32_t>(&record[at]);
    const std::uint32_t op = Load<std::uint32_t>(&record[at + 4]);
    // Operand k is the k-th 16-bit word after the node head; it must stay inside the node area, so
    // operands never spill into the literals.
    auto operand = [&](std::size_t k) {
      const std::size_t pos = at + exprrec::kNodeHeadSize + 2 * k;
      if (pos + 2 > nodeStart + area) Bad();
      return Load<std::uint16_t>(&record[pos]);
    };
    // The slot is taken before operands build so this node's index precedes its descendants'. The
    // node is filled in the local `n` and stored at the end, because recursion can reallocate
    // `nodes`.
    const auto index = static_cast<std::uint32_t>(nodes.size());
    nodes.emplace_back();
    Node n;
    n.op = op;
    // Builds `count` operands from operand `from` on and places them as one run of the list,
    // after they are built: operands place their own runs while they build.
    auto buildRun = [&](std::size_t from, std::uint16_t count) {
      std::vector<std::uint32_t> built;
      built.reserve(count);
      for (std::size_t k = 0; k < count; ++k) {
        built.push_back(BuildNode(operand(from + k), true, offset));
      }
      // `first` is set only after recursion. For f(g(x), y), g's run [x] lands in the list before
      // f's run [g, y], so f.first points past it.
      n.first = static_cast<std::uint32_t>(list.size());
      n.b = count;
      list.insert(list.end(), built.begin(), built.end());
    };
    switch (cls) {
      case exprrec::kUnary:
        if (op == exprrec::kNot)
          n.kind = Kind::kNot;
        else if (op == exprrec::kIsNull)
          n.kind = Kind::kIsNull;
        else if (op == exprrec::kIsNotNull)
          n.kind = Kind::kIsNotNull;
        else
          Bad();
        n.a = BuildNode(operand(0), true, offset);
        break;
      case exprrec::kBinary:
        if (exprrec::IsRelational(op))
          n.kind = Kind::kCompare;
        else if (op == exprrec::kAnd)
          n.kind = Kind::kAnd;
        else if (op == exprrec::kOr)
          n.kind = Kind::kOr;
        else if (op == exprrec::kLike)
          n.kind = Kind::kLike;
        else if (op >= exprrec::kAdd && op <= exprrec::kDiv)
          n.kind = Kind::kArith;
        else
          Bad();
        n.a = BuildNode(operand(0), true, offset);
        n.b = BuildNode(operand(1), true, offset);
        break;
      case exprrec::kCompare:
        if (!exprrec::IsRelational(op)) Bad();
        n.kind = Kind::kText;
        // Operands are 0 the case flag, 1 the partial length (0 for the whole text), 2 the field
        // node and 3 the constant node. The check below guarantees a text constant, which Eval's
        // kText case reads without checking.
        n.caseInsensitive = operand(0) != 0;
        n.partial = operand(1);
        n.a = BuildNode(operand(2), true, offset);
        n.b = BuildNode(operand(3), true, offset);
        if (nodes[n.a].kind != Kind::kField || nodes[n.b].kind != Kind::kConst ||
            nodes[n.b].constant.tag != Value::kText) {
          Bad();
        }
        break;
      case exprrec::kField:
        if (op != exprrec::kFieldOp) Bad();
        n.kind = Kind::kField;
        n.fieldNo = operand(0);
        // Operand 1 of a field node is only checked to fall inside the literal area; it is not
        // stored.
        if (operand(1) >= total - literalStart) Bad();
        break;
      case exprrec::kConst: {
        if (op != exprrec::kConstOp) Bad();
        n.kind = Kind::kConst;
        const std::uint16_t code = operand(0);
        // Operand 0 is the type code, 1 the byte size and 2 the offset in the literal area. For
        // example, offset 10 with size 8 needs a literal area of at least 18 bytes.
        const std::size_t size = operand(1), where = operand(2);
        if (where + size > total - literalStart) Bad();
        n.constant =
            Decode(code, record.data() + literalStart + where, static_cast<std::uint32_t>(size));
        // Constants that decode to no known value, and invalid decimals, reject the record here,
        // so Eval never meets them.
        if (n.constant.tag == Value::kOpaque) Bad();
        if (n.constant.tag == Value::kBcd && !IsValidBcd(n.constant.bcd)) Bad();
        break;
      }
      case exprrec::kFunction: {
        if (op != exprrec::kCall) Bad();
        n.kind = Kind::kFunction;
        const std::size_t nameAt = operand(0);
        const std::size_t literalSize = total - literalStart;
        if (nameAt >= literalSize) Bad();
        const char* name = reinterpret_cast<const char*>(record.data() + literalStart + nameAt);
        // The name is a zero-terminated string in the literal area. The search is limited to the
        // rest of that area, so a missing terminator fails instead of reading past the record.
        const void* zero = std::memchr(name, 0, literalSize - nameAt);
        if (!zero) Bad();
        const ExprFunctionInfo* info =
            FindExprFunction(std::string_view(name, static_cast<const char*>(zero) - name));
        const std::uint16_t count = operand(1);
        // An unknown name or an argument count outside the function's declared range rejects the
        // record.
        if (!info || count < info->MinArgs || count > info->MaxArgs) Bad();
        n.function = info->Id;
        buildRun(2, count);
        // Every function node reserves this, though only UPPER and LOWER write to it.
        n.scratch.reserve(64);
        break;
      }
      case exprrec::kList: {
        if (op != exprrec::kIn) Bad();
        n.kind = Kind::kIn;
        // Operand 0 is the left side, 1 the element count and 2 onward the elements; an empty list
        // is rejected.
        const std::uint16_t count = operand(1);
        if (count == 0) Bad();
        n.a = BuildNode(operand(0), true, offset);
        buildRun(2, count);
        break;
      }
      default:
        Bad();
    }
    nodes[index] = n;
    return index;
  }

  Value Eval(std::uint32_t index, const ExprRow& row) const {
    const Node& n = nodes[index];
    switch (n.kind) {
      case Kind::kField: {
        const ExprFieldValue f = row.Field(n.fieldNo);
        // Every blank state other than kValue, kUnchanged included, reads as an empty value.
        if (f.Blank != engine::DSBlank::kValue) return Value{};
        return Decode(f.Type, static_cast<const std::uint8_t*>(f.Data), f.Size);
      }
      case Kind::kConst:
        return n.constant;
      case Kind::kNot: {
        const Value v = Eval(n.a, row);
        // NOT of anything but a boolean gives an empty value, not false.
        return v.tag == Value::kBool ? Value::Bool(!v.b) : Value{};
      }
      case Kind::kIsNull:
        return Value::Bool(Eval(n.a, row).tag == Value::kNull);
      case Kind::kIsNotNull:
        return Value::Bool(Eval(n.a, row).tag != Value::kNull);
      case Kind::kCompare: {
        const Value a = Eval(n.a, row);
        // A filter compares a field with a constant for every row: the constant is not copied.
        const Node& b = nodes[n.b];
        if (b.kind == Kind::kConst) return Value::Bool(Holds(n.op, CompareValues(a, b.constant)));
        return Value::Bool(Holds(n.op, CompareValues(a, Eval(n.b, row))));
      }
      case Kind::kText: {
        const Value a = Eval(n.a, row);
        // A field that does not read as text makes the comparison false rather than empty.
        if (a.tag != Value::kText) return Value::Bool(false);
        const Value& b = nodes[n.b].constant;
        // With partial 3, the field "ABCDE" is compared as "ABC"; a field shorter than partial is
        // compared whole.
        const std::size_t len = n.partial != 0 && a.len > n.partial ? n.partial : a.len;
        return Value::Bool(Holds(n.op, CompareText(a.s, len, b.s, b.len, n.caseInsensitive)));
      }
      case Kind::kAnd:
        // Both short-circuit and count anything but a boolean true as false, so the result is
        // always a boolean.
        return Value::Bool(True(Eval(n.a, row)) && True(Eval(n.b, row)));
      case Kind::kOr:
        return Value::Bool(True(Eval(n.a, row)) || True(Eval(n.b, row)));
      case Kind::kLike: {
        const Value a = Eval(n.a, row);
        const Value b = Eval(n.b, row);
        // LIKE with an operand that is not text is false.
        if (a.tag != Value::kText || b.tag != Value::kText) return Value::Bool(false);
        return Value::Bool(Like(a.s, a.len, b.s, b.len));
      }
      case Kind::kArith:
        return Arith(n.op, Eval(n.a, row), Eval(n.b, row));
      case Kind::kFunction:
        return Call(n, row);
      case Kind::kIn: {
        const Value left = Eval(n.a, row);
        for (std::uint32_t k = 0; k < n.b; ++k) {
          // Elements after the first one that compares equal are not evaluated.
          if (CompareValues(left, Eval(list[n.first + k], row)) == 0) return Value::Bool(true);
        }
        return Value::Bool(false);
      }
    }
    return Value{};
  }

  // A null first argument returns null for every function before any function-specific work.
  Value Call(const Node& n, const ExprRow& row) const {
    const Value arg = Eval(list[n.first], row);
    if (arg.tag == Value::kNull) return arg;
    switch (n.function) {
      case ExprFunction::kUpper:
      case ExprFunction::kLower: {
        if (arg.tag != Value::kText) return Value{};
        // The result points into this node's scratch, so it stays valid only until the same node
        // is evaluated again. Only ASCII letters change.
        n.scratch.assign(arg.s, arg.len);
        const bool upper = n.function == ExprFunction::kUpper;
        for (char& c : n.scratch) {
          if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
          if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        }
        Value r = arg;
        r.s = n.scratch.data();
        return r;
      }
      case ExprFunction::kTrim:
      case ExprFunction::kTrimLeft:
      case ExprFunction::kTrimRight: {
        if (arg.tag != Value::kText) return Value{};
        Value r = arg;
        // Trimming copies nothing; it narrows the view over the argument's characters.
        if (n.function != ExprFunction::kTrimRight) {
          while (r.len > 0 && IsBlank(*r.s)) {
            ++r.s;
            --r.len;
          }
        }
        if (n.function != ExprFunction::kTrimLeft) {
          while (r.len > 0 && IsBlank(r.s[r.len - 1])) --r.len;
        }
        return r;
      }
      case ExprFunction::kSubstring: {
        if (arg.tag != Value::kText) return Value{};
        const Value start = Eval(list[n.first + 1], row);
        if (!IsNumeric(start)) return Value{};
        // The start is 1-based, so 1 is taken off before ClampIndex is given it with the text
        // length. An optional third argument can only lower the count.
        const std::size_t from = ClampIndex(AsDouble(start) - 1, arg.len);
        std::size_t count = arg.len - from;
        if (n.b > 2) {
          const Value length = Eval(list[n.first + 2], row);
          if (!IsNumeric(length)) return Value{};
          count = std::min(count, ClampIndex(AsDouble(length), arg.len));
        }
        Value r = arg;
        r.s += from;
        r.len = count;
        return r;
      }
      default:
        // Every other function id is passed to DatePart with the argument.
        return DatePart(n.function, arg);
    }
  }

  // Only a boolean true counts; null and values of other kinds do not.
  static bool True(const Value& v) { return v.tag == Value::kBool && v.b; }

  // Appends node `index` and its operands to `tree`; false at the first node of another shape.
  bool AddToTree(std::uint32_t index, ExprComparisonTree& tree) const {
    using TreeKind = ExprComparisonTree::Node::Kind;
    const Node& n = nodes[index];
    const std::size_t at = tree.nodes.size();
    tree.nodes.emplace_back();
    ExprComparisonTree::Node t;
    t.op = n.op;
    switch (n.kind) {
      case Kind::kAnd:
      case Kind::kOr:
        t.kind = n.kind == Kind::kAnd ? TreeKind::kAnd : TreeKind::kOr;
        t.left = static_cast<std::uint32_t>(tree.nodes.size());
        if (!AddToTree(n.a, tree)) return false;
        t.right = static_cast<std::uint32_t>(tree.nodes.size());
        if (!AddToTree(n.b, tree)) return false;
        break;
      case Kind::kCompare:
      case Kind::kText:
        // Only a field compared with a constant qualifies. A constant on the left or an expression
        // on the right makes the whole tree unavailable.
        if (nodes[n.a].kind != Kind::kField || nodes[n.b].kind != Kind::kConst) return false;
        t.kind = n.kind == Kind::kCompare ? TreeKind::kCompare : TreeKind::kText;
        t.fieldNo = nodes[n.a].fieldNo;
        t.constant = nodes[n.b].constant;
        t.caseInsensitive = n.caseInsensitive;
        t.partial = n.partial;
        break;
      case Kind::kIsNull:
      case Kind::kIsNotNull:
        if (nodes[n.a].kind != Kind::kField) return false;
        t.kind = n.kind == Kind::kIsNull ? TreeKind::kIsNull : TreeKind::kIsNotNull;
        t.fieldNo = nodes[n.a].fieldNo;
        break;
      default:
        return false;
    }
    tree.nodes[at] = t;
    return true;
  }
};

// The record is copied into the plan before building. Build reports malformed input through Bad,
// and `visited` is released afterwards because evaluation never uses it.
ExprEvaluator::ExprEvaluator(std::span<const std::uint8_t> record)
    : plan_(std::make_unique<Plan>()) {
  plan_->record.assign(record.begin(), record.end());
  plan_->Build();
  plan_->visited.clear();
  plan_->visited.shrink_to_fit();
}

ExprEvaluator::~ExprEvaluator() = default;
ExprEvaluator::ExprEvaluator(ExprEvaluator&&) noexcept = default;
ExprEvaluator& ExprEvaluator::operator=(ExprEvaluator&&) noexcept = default;

// True only when the root evaluates to a boolean true, so an empty result does not match.
bool ExprEvaluator::Matches(const ExprRow& row) const {
  return Plan::True(plan_->Eval(0, row));
}

// Gives nullopt when any node reachable from the root has a shape AddToTree does not accept.
std::optional<ExprComparisonTree> ExprEvaluator::ComparisonTree() const {
  ExprComparisonTree tree;
  if (!plan_->AddToTree(0, tree)) return std::nullopt;
  return tree;
}
