// RowLayout: how one row of a dataset sits in a fixed-width slot, the unit in which packets
// carry rows and datasets keep them. A slot is: the attribute byte, two blank-indicator bits per
// column, then one fixed-width value area per column:
//   fixed-size types  their native bytes, except:
//   kBcd              the first 12 of its 18 bytes (20 digits) when the column declares at most
//                     18 digits ("WIDTH" item, what a 64-bit scaled integer holds), else all 18
//   kText             size + 1 bytes: the characters, a terminating zero, zero padding
//   kBytes            uint16 length, then size bytes
//   kBlob, kMemo      uint32 reference, uint32 length; the bytes live outside the slot
// A blob reference is an offset into the blob area of the packet the row came from, or, with
// kSideRef set, an index into a store owned by whoever owns the slot.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/bcd.h"
#include "data/engine/ds_types.h"

namespace engine {

inline constexpr std::uint32_t kSideRef = 0x80000000u;

// Resolves a blob reference of a slot to its bytes; null when the reference is dangling.
using BlobResolver = std::function<const std::uint8_t*(std::uint32_t ref, std::uint32_t length)>;
// Stores blob bytes and answers the reference to write into the slot.
using BlobSink = std::function<std::uint32_t(std::string_view bytes)>;

class RowLayout {
 public:
  // A decimal of a column declared with at most 18 digits keeps 20 in its row: a 64-bit scaled
  // integer has up to 19, and a row of two such decimals is a quarter smaller.
  static constexpr std::uint32_t kShortBcdWidth = 12;

  // kDSBadColumns with a reason when the columns cannot form a row.
  static DSStatus Make(std::vector<DSColumn> columns, std::shared_ptr<const RowLayout>& out,
                       std::string& why);

  const std::vector<DSColumn>& columns() const { return columns_; }
  std::uint16_t count() const { return static_cast<std::uint16_t>(columns_.size()); }
  std::uint32_t width() const { return width_; }
  std::uint32_t offset(std::uint16_t index) const { return offsets_[index]; }
  std::uint32_t valueWidth(std::uint16_t index) const { return widths_[index]; }
  bool IsBlob(std::uint16_t index) const;
  // Same names, types, sizes and value widths, so slots of one fit the other.
  bool SameShape(const RowLayout& other) const;

  // The byte of a slot that holds a column's blank indicator, and the indicator's bits in it
  // (all clear: the field holds a value).
  static std::uint32_t BlankByte(std::uint16_t index) { return 1u + index / 4u; }
  static std::uint8_t BlankMask(std::uint16_t index) {
    return static_cast<std::uint8_t>(3u << BlankShift(index));
  }
  static DSBlank GetBlank(const std::uint8_t* slot, std::uint16_t index) {
    return static_cast<DSBlank>((slot[BlankByte(index)] >> BlankShift(index)) & 3);
  }
  static void SetBlank(std::uint8_t* slot, std::uint16_t index, DSBlank blank) {
    std::uint8_t& byte = slot[BlankByte(index)];
    const int shift = BlankShift(index);
    byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | (static_cast<int>(blank) << shift));
  }

  // Writes a value into a slot (see DSRecord::PutField for the rules); blob bytes go to `sink`.
  DSStatus Encode(std::uint8_t* slot, std::uint16_t index, const void* data, std::uint32_t size,
                  const BlobSink& sink) const;
  // Writes every column's value into a slot, blank indicators a byte at a time, reading them
  // where their reader keeps them: `values` answers IsNull(i), Data(i) (the native bytes) and
  // Size(i) for each column i < count(), so that no list of values is built per row. On failure
  // `failed` names the column; the columns before it are written, and it and the rest of its
  // blank byte hold a value's indicator.
  // `values` is taken by value so that what it holds stays in registers across the stores.
  template <class Values>
  DSStatus EncodeRow(std::uint8_t* slot, Values values, std::uint16_t& failed,
                     const BlobSink& sink) const;
  // The same over count() values in an array, nulls included.
  DSStatus EncodeRow(std::uint8_t* slot, const DSFieldBytes* values, std::uint16_t& failed,
                     const BlobSink& sink) const;
  // Reads a value; blob bytes through `blobs`.
  DSValueView Decode(const std::uint8_t* slot, std::uint16_t index,
                     const BlobResolver& blobs) const;
  // True when the field holds the same blank state and value in both slots.
  bool SameValue(const std::uint8_t* a, const BlobResolver& blobsA, const std::uint8_t* b,
                 const BlobResolver& blobsB, std::uint16_t index) const;
  // Checks a slot read from outside: attribute, blank bits, text terminators, logical values,
  // byte lengths, and blob references against a blob area of `blobAreaSize` bytes.
  bool CheckSlot(const std::uint8_t* slot, std::uint64_t blobAreaSize, std::string& why) const;
  // CheckSlot over `rows` consecutive slots; on failure `bad` is the index of the first bad one.
  bool CheckSlots(const std::uint8_t* first, std::uint32_t rows, std::uint64_t blobAreaSize,
                  std::uint32_t& bad, std::string& why) const;

 private:
  static int BlankShift(std::uint16_t index) { return (index % 4) * 2; }
  // The first column of `checked_` whose value in the slot is bad, or null.
  const DSColumn* BadValue(const std::uint8_t* slot, std::uint64_t blobAreaSize) const;

  // How a column's value goes into its area, chosen once when the layout is made so that
  // writing a row does not look at the column descriptions.
  enum class Codec : std::uint8_t {
    kFixed2,
    kFixed4,
    kFixed8,
    kText,
    kBytes,
    kBlob,
    kLogical,
    kFullBcd,
    kShortBcd
  };
  struct ColumnEncoding {
    Codec codec;
    std::uint32_t offset;
    std::uint32_t size;  // the column's declared size (characters or bytes)
  };
  static Codec CodecOf(const DSColumn& c, std::uint32_t width);
  // Inline, with the common fixed-size values copied here, so that a row's loop pays no call for
  // them.
  static DSStatus EncodeValue(const ColumnEncoding& e, std::uint8_t* slot, const std::uint8_t* src,
                              std::uint32_t size, const BlobSink& sink);
  // The values EncodeValue does not copy itself: texts, bytes, blobs, logicals, whole decimals.
  static DSStatus EncodeVariable(const ColumnEncoding& e, std::uint8_t* dst,
                                 const std::uint8_t* src, std::uint32_t size, const BlobSink& sink);

  std::vector<DSColumn> columns_;
  std::vector<std::uint32_t> offsets_;
  std::vector<std::uint32_t> widths_;
  std::vector<ColumnEncoding> encodings_;
  std::vector<std::uint16_t> checked_;  // columns whose values need more than a size check
  std::uint32_t width_ = 0;
};

inline DSStatus RowLayout::EncodeValue(const ColumnEncoding& e, std::uint8_t* slot,
                                       const std::uint8_t* src, std::uint32_t size,
                                       const BlobSink& sink) {
  std::uint8_t* dst = slot + e.offset;
  // Each fixed-size copy is spelled out so that it is a move, not a library call.
  switch (e.codec) {
    case Codec::kFixed8:
      if (size != 8 || src == nullptr) return kDSBadValue;
      std::memcpy(dst, src, 8);
      return kDSOk;
    case Codec::kFixed4:
      if (size != 4 || src == nullptr) return kDSBadValue;
      std::memcpy(dst, src, 4);
      return kDSOk;
    case Codec::kFixed2:
      if (size != 2 || src == nullptr) return kDSBadValue;
      std::memcpy(dst, src, 2);
      return kDSOk;
    case Codec::kShortBcd: {
      if (size != sizeof(TBcd) || src == nullptr) return kDSBadValue;
      // The 6 bytes the row does not keep, read as two words rather than compared by a call.
      static_assert(sizeof(TBcd) - kShortBcdWidth == 6);
      std::uint32_t high4;
      std::uint16_t high2;
      std::memcpy(&high4, src + kShortBcdWidth, 4);
      std::memcpy(&high2, src + kShortBcdWidth + 4, 2);
      if ((high4 | high2) != 0) return kDSBadValue;  // more digits than the row keeps
      std::memcpy(dst, src, kShortBcdWidth);
      return kDSOk;
    }
    default:
      if (size > 0 && src == nullptr) return kDSBadValue;
      return EncodeVariable(e, dst, src, size, sink);
  }
}

template <class Values>
DSStatus RowLayout::EncodeRow(std::uint8_t* slot, Values values, std::uint16_t& failed,
                              const BlobSink& sink) const {
  // The blank indicators are gathered four at a time and stored a byte at once.
  const unsigned n = count();
  const ColumnEncoding* encoding = encodings_.data();
  std::uint8_t* blanks = slot + BlankByte(0);
  unsigned bits = 0;
  for (unsigned i = 0; i < n; ++i) {
    if (values.IsNull(i)) {
      bits |= static_cast<unsigned>(DSBlank::kNull) << (i % 4 * 2);
    } else if (const DSStatus s =
                   EncodeValue(encoding[i], slot, values.Data(i), values.Size(i), sink);
               s != kDSOk) {
      blanks[i / 4] = static_cast<std::uint8_t>(bits);
      failed = static_cast<std::uint16_t>(i);
      return s;
    }
    if (i % 4 == 3) {
      blanks[i / 4] = static_cast<std::uint8_t>(bits);
      bits = 0;
    }
  }
  if (n % 4 != 0) blanks[n / 4] = static_cast<std::uint8_t>(bits);
  return kDSOk;
}

std::uint32_t ReadU32(const std::uint8_t* p);
void WriteU32(std::uint8_t* p, std::uint32_t v);

}  // namespace engine
