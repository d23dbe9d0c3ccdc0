/*
 * Turns a type-checked ExprNode tree into the byte record the evaluator reads: a header of 16-bit
 * words, then a node area, then a literal area. Writer::Write walks the tree recursively and
 * reserves each node's slot in nodes_ before writing its operands, so every node lies ahead of its
 * children and the root sits at node offset 0. Names and constant values go to literals_, and
 * nodes hold their offsets into that area. Finish then puts the header in front and joins both
 * areas. Constants are converted here from their text to their final engine type, so conversion
 * errors surface only when the record is written.
 */
#include "data/expr/expr_writer.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "base/bcd.h"
#include "base/date_time.h"
#include "base/exceptions.h"
#include "base/text.h"
#include "data/expr/expr_messages.h"

namespace {

using Kind = ExprNode::Kind;
using engine::DSType;

// Gives the number of 16-bit operand words each node kind takes in the record. TFilterExpr::Add
// sizes nodes with the same counts, so the two must change together. A const node holds its type
// code, byte length and literal offset. A compare node holds the case flag, the prefix length and
// both sides. List and function nodes hold two words plus one per element.
std::size_t OperandCount(const ExprNode& n) {
  switch (n.NodeKind) {
    case Kind::kUnary:
      return 1;
    case Kind::kField:
    case Kind::kBinary:
      return 2;
    case Kind::kConst:
      return 3;
    case Kind::kCompare:
      return 4;
    case Kind::kList:
    case Kind::kFunction:
      return 2 + n.List.size();
    case Kind::kNull:
      return 0;
  }
  return 0;
}

[[noreturn]] void NotCorrectType(const std::string& text) {
  ExprError(Format(exprmsg::kNotCorrectType, QuotedStr(text)));
}

// A decimal integer with optional sign; out of range beyond int64 too.
std::int64_t ReadInteger(const std::string& text, std::int64_t lo, std::int64_t hi) {
  std::string_view v = text;
  bool negative = false;
  if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
    negative = v[0] == '-';
    v.remove_prefix(1);
  }
  if (v.empty()) NotCorrectType(text);
  // Once another digit could carry the magnitude past 2^64, overflow is latched and accumulation
  // stops. The loop still checks every character, so "99999999999999999999x" reports a wrong type
  // rather than out of range.
  bool overflow = false;
  std::uint64_t magnitude = 0;
  for (char c : v) {
    if (c < '0' || c > '9') NotCorrectType(text);
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) overflow = true;
    if (!overflow) magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
  }
  // A magnitude of 2^63 is allowed only when negative, as the int64 minimum:
  // "-9223372036854775808" passes and "9223372036854775808" fails. The unsigned negation then
  // wraps to exactly that minimum.
  constexpr std::uint64_t kMaxMagnitude = std::uint64_t{1} << 63;
  if (overflow || magnitude > kMaxMagnitude || (!negative && magnitude == kMaxMagnitude)) {
    ExprError(exprmsg::kOutOfRange);
  }
  const std::int64_t value =
      negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  // The caller's bounds are applied last: for a SmallInt, "-32769" parses and then fails here.
  if (value < lo || value > hi) ExprError(exprmsg::kOutOfRange);
  return value;
}

template <typename T>
void AppendRaw(std::vector<std::uint8_t>& out, T value) {
  std::uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));  // the targets are little-endian
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Lays the nodes out depth first, each node before its operands, left before right.
class Writer {
 public:
  explicit Writer(const FormatSettings& settings) : settings_(settings) {}

  // Answers the node's offset within the node area. Positions are kept as indices, not pointers,
  // because the recursive calls grow nodes_ and may move its storage.
  std::uint16_t Write(const ExprNode& n) {
    const std::size_t at = nodes_.size();
    // Reserving the whole slot before recursing is what puts a parent ahead of its operands.
    nodes_.resize(at + exprrec::kNodeHeadSize + 2 * OperandCount(n));
    Put32(at, NodeClass(n));
    Put32(at + 4, n.Op);
    std::size_t operand = at + exprrec::kNodeHeadSize;
    auto put = [&](std::size_t value) {
      Put16(operand, value);
      operand += 2;
    };
    switch (n.NodeKind) {
      case Kind::kUnary:
        put(Write(*n.Left));
        break;
      case Kind::kBinary: {
        const std::uint16_t left = Write(*n.Left);
        put(left);
        put(Write(*n.Right));
        break;
      }
      case Kind::kCompare: {
        put(n.CaseInsensitive ? 1 : 0);
        put(n.PartialLength);
        const std::uint16_t left = Write(*n.Left);
        put(left);
        put(Write(*n.Right));
        break;
      }
      case Kind::kList: {
        put(Write(*n.Left));
        put(n.List.size());
        for (const ExprNode* element : n.List) put(Write(*element));
        break;
      }
      case Kind::kFunction: {
        // The name is stored nul-terminated in the literal area, and the operand is its offset
        // within that area, not within the record.
        put(literals_.size());
        literals_.insert(literals_.end(), n.Text.begin(), n.Text.end());
        literals_.push_back(0);
        put(n.List.size());
        for (const ExprNode* arg : n.List) put(Write(*arg));
        break;
      }
      case Kind::kField:
        put(n.Field->FieldNo);
        put(literals_.size());
        literals_.insert(literals_.end(), n.Text.begin(), n.Text.end());
        literals_.push_back(0);
        break;
      case Kind::kConst: {
        // The offset is taken before the value is appended, so the length word is just the bytes
        // added: the text 'abc' gives 4, counting its terminating zero.
        const std::size_t offset = literals_.size();
        const std::uint16_t code = WriteConstant(n);
        put(code);
        put(literals_.size() - offset);
        put(offset);
        break;
      }
      case Kind::kNull:
        ExprError(exprmsg::kNullOnlyWithEq);
    }
    // The size is checked after every node, so each offset stored so far still fits a 16-bit word.
    CheckSize();
    return static_cast<std::uint16_t>(at);
  }

  // The header words are, in order: the version, the total size, an unused node count, the start
  // of the node area and the start of the literal area, each counted from the record's first byte.
  std::vector<std::uint8_t> Finish() {
    CheckSize();
    const std::size_t total = exprrec::kHeaderSize + nodes_.size() + literals_.size();
    std::vector<std::uint8_t> out;
    out.reserve(total);
    AppendRaw<std::uint16_t>(out, exprrec::kVersion);
    AppendRaw<std::uint16_t>(out, static_cast<std::uint16_t>(total));
    AppendRaw<std::uint16_t>(out, exprrec::kNodeCountUnused);
    AppendRaw<std::uint16_t>(out, exprrec::kHeaderSize);
    AppendRaw<std::uint16_t>(out, static_cast<std::uint16_t>(exprrec::kHeaderSize + nodes_.size()));
    out.insert(out.end(), nodes_.begin(), nodes_.end());
    out.insert(out.end(), literals_.begin(), literals_.end());
    return out;
  }

 private:
  static std::uint32_t NodeClass(const ExprNode& n) {
    switch (n.NodeKind) {
      case Kind::kUnary:
        return exprrec::kUnary;
      case Kind::kBinary:
        return exprrec::kBinary;
      case Kind::kCompare:
        return exprrec::kCompare;
      case Kind::kField:
        return exprrec::kField;
      case Kind::kConst:
        return exprrec::kConst;
      case Kind::kList:
        return exprrec::kList;
      case Kind::kFunction:
        return exprrec::kFunction;
      case Kind::kNull:
        break;
    }
    return 0;
  }

  // Every offset and the total must fit the record's 16-bit words.
  void CheckSize() const {
    if (exprrec::kHeaderSize + nodes_.size() + literals_.size() > exprrec::kMaxRecordSize) {
      ExprError(exprmsg::kIncorrectlyFormed);
    }
  }

  // Appends the constant's value converted to its final type; answers the engine type code.
  std::uint16_t WriteConstant(const ExprNode& n) {
    // A tied constant takes the type of the field or call it is compared with. Otherwise its
    // written form decides: strings become text, numbers floating, and logicals kLogical.
    std::optional<DSType> type;
    if (n.Tied) {
      type = n.ValueType;
    } else {
      switch (n.Form) {
        case ExprNode::ConstForm::kString:
          type = DSType::kText;
          break;
        case ExprNode::ConstForm::kNumber:
          type = DSType::kFloat;
          break;
        case ExprNode::ConstForm::kLogical:
          type = DSType::kLogical;
          break;
      }
    }
    if (!type) ExprError(exprmsg::kTypeMismatch);
    const std::string& text = n.Text;
    switch (*type) {
      case DSType::kText: {
        // Text longer than kMaxTextConstant is cut, matching the cap that NewCompareNode puts on a
        // prefix length.
        const std::size_t length = std::min(text.size(), kMaxTextConstant);
        literals_.insert(literals_.end(), text.begin(), text.begin() + length);
        literals_.push_back(0);
        break;
      }
      case DSType::kDate:
        AppendRaw<std::int32_t>(literals_, DateToDayNumber(StrToDate(text, settings_)));
        break;
      case DSType::kTime:
        AppendRaw<std::int32_t>(literals_, TimeToMSecs(StrToTime(text, settings_)));
        break;
      case DSType::kDateTime:
        AppendRaw<double>(literals_, DateTimeToMSecs(StrToDateTime(text, settings_)));
        break;
      case DSType::kLogical: {
        // Only True and False, compared with SameText, are accepted; any other text is a type
        // error rather than false.
        if (!SameText(text, "True") && !SameText(text, "False")) NotCorrectType(text);
        AppendRaw<std::int16_t>(literals_, SameText(text, "True") ? 1 : 0);
        break;
      }
      case DSType::kSmallInt:
        AppendRaw<std::int16_t>(literals_,
                                static_cast<std::int16_t>(ReadInteger(text, -32768, 32767)));
        break;
      case DSType::kWord:
        AppendRaw<std::uint16_t>(literals_,
                                 static_cast<std::uint16_t>(ReadInteger(text, 0, 65535)));
        break;
      case DSType::kInteger:
        AppendRaw<std::int32_t>(literals_, static_cast<std::int32_t>(ReadInteger(
                                               text, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max())));
        break;
      case DSType::kLargeInt:
        AppendRaw<std::int64_t>(literals_,
                                ReadInteger(text, std::numeric_limits<std::int64_t>::min(),
                                            std::numeric_limits<std::int64_t>::max()));
        break;
      case DSType::kFloat: {
        double value = 0;
        // Text that parses to an infinity or NaN is refused, as is text that does not parse at
        // all.
        if (!TryStrToFloat(text, value, settings_) || !std::isfinite(value)) NotCorrectType(text);
        AppendRaw<double>(literals_, value);
        break;
      }
      case DSType::kBcd: {
        const TBcd value = StrToBcd(text, settings_.DecimalSeparator);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        literals_.insert(literals_.end(), bytes, bytes + sizeof(TBcd));
        break;
      }
      // Any other engine type has no written form here and fails as a mismatch.
      default:
        ExprError(exprmsg::kTypeMismatch);
    }
    return static_cast<std::uint16_t>(*type);
  }

  void Put16(std::size_t at, std::size_t value) {
    const auto v = static_cast<std::uint16_t>(value);
    std::memcpy(&nodes_[at], &v, 2);
  }
  void Put32(std::size_t at, std::uint32_t value) { std::memcpy(&nodes_[at], &value, 4); }

  const FormatSettings& settings_;
  std::vector<std::uint8_t> nodes_;
  std::vector<std::uint8_t> literals_;
};

}  // namespace

// The root is written first, so it sits at node offset 0.
std::vector<std::uint8_t> WriteExprRecord(const ExprNode& root, const FormatSettings& settings) {
  Writer writer(settings);
  writer.Write(root);
  return writer.Finish();
}
