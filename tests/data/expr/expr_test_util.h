// Helpers of the expression tests: a field list like the adjustment table's, a byte builder for
// expected records, and readers of compiled records.
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "data/expr/expr_fields.h"

namespace exprtest {

// Fifteen fields numbered 1 to 15; numbers 13 to 15 lie outside the twelve fields that the
// slot-matcher rows lay out.
inline ExprFieldList AdjustmentFields() {
  using T = engine::DSType;
  return {
      {"AJCI_ID", 1, T::kInteger, true},        {"AJCI_FECINI", 2, T::kDate, true},
      {"AJCI_PORC", 3, T::kBcd, true},          {"AJCI_NOMBRE", 4, T::kText, true},
      {"AJCI_CORTO", 5, T::kSmallInt, true},    {"AJCI_WORD", 6, T::kWord, true},
      {"AJCI_GRANDE", 7, T::kLargeInt, true},   {"AJCI_IMPORTE", 8, T::kFloat, true},
      {"AJCI_ACTIVO", 9, T::kLogical, true},    {"AJCI_HORA", 10, T::kTime, true},
      {"AJCI_MOMENTO", 11, T::kDateTime, true}, {"AJCI_NOTAS", 12, T::kMemo, true},
      {"AJCI_FOTO", 13, T::kBlob, true},        {"AJCI_CALC", 14, T::kFloat, false},
      {"AJCI_BCD", 15, T::kBcd, true},
  };
}

// Builds expected record bytes in append order; integers go in the host's byte order through raw.
class Bytes {
 public:
  Bytes& u16(std::uint16_t v) { return raw(&v, 2); }
  Bytes& u32(std::uint32_t v) { return raw(&v, 4); }
  Bytes& i32(std::int32_t v) { return raw(&v, 4); }
  // Appends the text's bytes and one terminating NUL, so "ab" adds 3 bytes.
  Bytes& text(const std::string& s) {
    data_.insert(data_.end(), s.begin(), s.end());
    data_.push_back(0);
    return *this;
  }
  Bytes& raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    data_.insert(data_.end(), b, b + n);
    return *this;
  }
  const std::vector<std::uint8_t>& data() const { return data_; }

 private:
  std::vector<std::uint8_t> data_;
};

inline std::uint16_t Word(const std::vector<std::uint8_t>& r, std::size_t at) {
  std::uint16_t v = 0;
  // Going through r.at on the last byte bounds-checks the whole 2-byte read, throwing
  // std::out_of_range instead of reading past the record; the - 1 steps back to the first byte.
  std::memcpy(&v, &r.at(at + 1) - 1, 2);
  return v;
}
inline std::uint32_t Dword(const std::vector<std::uint8_t>& r, std::size_t at) {
  std::uint32_t v = 0;
  // The same check for 4 bytes: at + 3 must lie inside the record.
  std::memcpy(&v, &r.at(at + 3) - 3, 4);
  return v;
}

// A node of a compiled record: class, operator and its first operands, read at a node offset.
struct NodeView {
  std::uint32_t cls = 0;
  std::uint32_t op = 0;
  std::vector<std::uint16_t> operands;
  // Defaulted equality lets EXPECT_EQ compare whole nodes, and operator<< prints them when a
  // comparison fails.
  bool operator==(const NodeView&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const NodeView& n) {
  out << "{class " << n.cls << ", operator " << n.op << ", operands";
  for (std::uint16_t o : n.operands) out << ' ' << o;
  return out << '}';
}

inline NodeView ReadNode(const std::vector<std::uint8_t>& r, std::size_t nodeOffset,
                         std::size_t operandCount) {
  // The word at record offset 6 gives where the node area begins, and nodeOffset is relative to
  // it; class and operator are the node's first two dwords, and the operands are words from its
  // byte 8.
  const std::size_t at = Word(r, 6) + nodeOffset;
  NodeView n{Dword(r, at), Dword(r, at + 4), {}};
  for (std::size_t k = 0; k < operandCount; ++k) n.operands.push_back(Word(r, at + 8 + 2 * k));
  return n;
}

inline const std::uint8_t* Literal(const std::vector<std::uint8_t>& r, std::size_t offset) {
  // Literal offsets are relative to the area whose start is the word at record offset 8; only the
  // literal's first byte is bounds-checked.
  return &r.at(Word(r, 8) + offset);
}

}  // namespace exprtest
