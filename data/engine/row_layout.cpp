/*
 * Maps columns onto a fixed-width row slot. Byte 0 is the row attribute, then come two-bit blank
 * indicators, four columns to a byte, then each column's value at its own offset. Make checks the
 * columns and computes the offsets, widths, encodings and the list of columns whose bytes can be
 * invalid. Encode and EncodeRow write caller values into a slot, Decode reads them back as views,
 * and SameValue compares one column of two slots. CheckSlot, BadValue and CheckSlots test slots
 * read from a packet, whose blob and memo fields hold a reference and length into its separate
 * blob area.
 */
#include "data/engine/row_layout.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "base/bcd.h"
#include "base/text.h"

namespace engine {

namespace {

// Keeps a slot, and so a packet of a million rows, within sane bounds.
constexpr std::uint32_t kMaxTextSize = 32767;
constexpr std::uint32_t kMaxBytesSize = 65535;
constexpr std::uint32_t kMaxRowWidth = 1u << 20;

// The most digits a column may declare and still keep a short decimal in its row.
constexpr std::int64_t kShortBcdDeclared = 18;

// Bytes a column's value takes in the slot. A decimal is short only when its "WIDTH" item is an
// integer from 1 to 18; a missing, non-integer or out-of-range item gives the full TBcd. Text
// takes one byte more than its size for the terminating zero, bytes two more for a 16-bit length,
// and a blob or memo 8, for reference and length.
std::uint32_t ValueWidth(const DSColumn& c) {
  switch (c.type) {
    case DSType::kBcd: {
      const DSAttr* declared = FindAttr(c.items, "WIDTH");
      const auto* digits = declared ? std::get_if<std::int64_t>(&declared->value) : nullptr;
      return digits && *digits >= 1 && *digits <= kShortBcdDeclared ? RowLayout::kShortBcdWidth
                                                                    : sizeof(TBcd);
    }
    case DSType::kText:
      return c.size + 1;
    case DSType::kBytes:
      return c.size + 2;
    case DSType::kBlob:
    case DSType::kMemo:
      return 8;
    default:
      return FixedTypeSize(c.type);
  }
}

}  // namespace

RowLayout::Codec RowLayout::CodecOf(const DSColumn& c, std::uint32_t width) {
  switch (c.type) {
    case DSType::kText:
      return Codec::kText;
    case DSType::kBytes:
      return Codec::kBytes;
    case DSType::kBlob:
    case DSType::kMemo:
      return Codec::kBlob;
    case DSType::kLogical:
      return Codec::kLogical;
    case DSType::kBcd:
      return width == sizeof(TBcd) ? Codec::kFullBcd : Codec::kShortBcd;
    default:
      // Any fixed width other than 8 or 4 takes the two-byte codec.
      return width == 8 ? Codec::kFixed8 : width == 4 ? Codec::kFixed4 : Codec::kFixed2;
  }
}

std::uint32_t ReadU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

void WriteU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

DSStatus RowLayout::Make(std::vector<DSColumn> columns, std::shared_ptr<const RowLayout>& out,
                         std::string& why) {
  if (columns.empty() || columns.size() > 65535) {
    why = "a row needs 1 to 65535 columns";
    return kDSBadColumns;
  }
  auto layout = std::make_shared<RowLayout>();
  std::unordered_set<std::string> names;
  // Values start after the attribute byte and the blank indicators, rounded up to whole bytes: 5
  // columns take 10 bits, so (10 + 7) / 8 = 2 bytes, and the first value sits at offset 3.
  std::uint64_t offset = 1 + (columns.size() * 2 + 7) / 8;
  for (const DSColumn& c : columns) {
    // Names are compared upper-cased, so "Id" and "ID" collide.
    if (c.name.empty() || !names.insert(UpperCase(c.name)).second) {
      why = c.name.empty() ? "a column has no name" : "duplicate column name '" + c.name + "'";
      return kDSBadColumns;
    }
    if (!IsKnownType(static_cast<std::uint8_t>(c.type))) {
      why = "column '" + c.name + "' has an unknown type";
      return kDSBadColumns;
    }
    const std::uint32_t fixed = FixedTypeSize(c.type);
    bool sizeOk = true;
    if (c.type == DSType::kText)
      sizeOk = c.size >= 1 && c.size <= kMaxTextSize;
    else if (c.type == DSType::kBytes)
      sizeOk = c.size >= 1 && c.size <= kMaxBytesSize;
    else if (c.type == DSType::kBlob || c.type == DSType::kMemo)
      sizeOk = c.size == 0;
    else
      sizeOk = c.size == fixed;
    if (!sizeOk) {
      why = "column '" + c.name + "' has a size unfit for its type";
      return kDSBadColumns;
    }
    // Only these types have bytes a packet can get wrong (a text's terminator, a length, a blob
    // range, a logical's value). BadValue checks just these columns, in column order.
    if (c.type == DSType::kText || c.type == DSType::kBytes || c.type == DSType::kBlob ||
        c.type == DSType::kMemo || c.type == DSType::kLogical) {
      layout->checked_.push_back(static_cast<std::uint16_t>(layout->offsets_.size()));
    }
    layout->offsets_.push_back(static_cast<std::uint32_t>(offset));
    layout->widths_.push_back(ValueWidth(c));
    layout->encodings_.push_back({.codec = CodecOf(c, layout->widths_.back()),
                                  .offset = static_cast<std::uint32_t>(offset),
                                  .size = c.size});
    offset += layout->widths_.back();
    // Checked after every column, so the 64-bit sum stays small and fits the 32-bit width_ below.
    if (offset > kMaxRowWidth) {
      why = "a row would be wider than 1 MiB";
      return kDSBadColumns;
    }
  }
  layout->width_ = static_cast<std::uint32_t>(offset);
  layout->columns_ = std::move(columns);
  out = std::move(layout);
  return kDSOk;
}

bool RowLayout::IsBlob(std::uint16_t index) const {
  return columns_[index].type == DSType::kBlob || columns_[index].type == DSType::kMemo;
}

// Compares type, size, value width and name (per SameText) position by position; column attributes
// and items are not compared.
bool RowLayout::SameShape(const RowLayout& other) const {
  if (columns_.size() != other.columns_.size()) return false;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const DSColumn& a = columns_[i];
    const DSColumn& b = other.columns_[i];
    if (a.type != b.type || a.size != b.size || widths_[i] != other.widths_[i] ||
        !SameText(a.name, b.name)) {
      return false;
    }
  }
  return true;
}

DSStatus RowLayout::EncodeVariable(const ColumnEncoding& e, std::uint8_t* dst,
                                   const std::uint8_t* src, std::uint32_t size,
                                   const BlobSink& sink) {
  switch (e.codec) {
    case Codec::kText: {
      // A terminating zero, if given, ends the text; nothing after it counts.
      const void* zero = size ? std::memchr(src, 0, size) : nullptr;
      // E.g. "ab\0x" with size 4 gives len 2.
      const std::uint32_t len =
          zero ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - src) : size;
      if (len > e.size) return kDSBadValue;
      if (len) std::memcpy(dst, src, len);
      // Zeroes the rest of the field, terminator included: with size 10 and len 2, that is 9
      // bytes.
      std::memset(dst + len, 0, e.size + 1 - len);
      break;
    }
    case Codec::kBytes:
      if (size > e.size) return kDSBadValue;
      // The length prefix is 16-bit little-endian; size cannot exceed e.size, which is at most
      // 65535, so it fits.
      dst[0] = static_cast<std::uint8_t>(size);
      dst[1] = static_cast<std::uint8_t>(size >> 8);
      if (size) std::memcpy(dst + 2, src, size);
      std::memset(dst + 2 + size, 0, e.size - size);
      break;
    case Codec::kBlob:
      // The sink stores the bytes and returns their reference, which is written before the length.
      WriteU32(dst, sink(std::string_view(reinterpret_cast<const char*>(src), size)));
      WriteU32(dst + 4, size);
      break;
    case Codec::kLogical:
      // A logical arrives as 2 bytes: 0 or 1, then a zero byte.
      if (size != 2 || src[1] != 0 || src[0] > 1) return kDSBadValue;
      std::memcpy(dst, src, 2);
      break;
    case Codec::kFullBcd:
      if (size != sizeof(TBcd)) return kDSBadValue;
      std::memcpy(dst, src, sizeof(TBcd));
      break;
    default:
      return kDSBadValue;  // the fixed sizes are EncodeValue's
  }
  return kDSOk;
}

DSStatus RowLayout::Encode(std::uint8_t* slot, std::uint16_t index, const void* data,
                           std::uint32_t size, const BlobSink& sink) const {
  const DSStatus s =
      EncodeValue(encodings_[index], slot, static_cast<const std::uint8_t*>(data), size, sink);
  // The indicator changes only on success, so a failed column keeps its previous one.
  if (s == kDSOk) SetBlank(slot, index, DSBlank::kValue);
  return s;
}

namespace {

// An array of values as EncodeRow reads them.
class FieldBytesValues {
 public:
  explicit FieldBytesValues(const DSFieldBytes* values) : values_(values) {}
  bool IsNull(unsigned i) const { return values_[i].isNull; }
  const std::uint8_t* Data(unsigned i) const {
    return static_cast<const std::uint8_t*>(values_[i].data);
  }
  std::uint32_t Size(unsigned i) const { return values_[i].size; }

 private:
  const DSFieldBytes* values_;
};

}  // namespace

DSStatus RowLayout::EncodeRow(std::uint8_t* slot, const DSFieldBytes* values, std::uint16_t& failed,
                              const BlobSink& sink) const {
  return EncodeRow(slot, FieldBytesValues(values), failed, sink);
}

DSValueView RowLayout::Decode(const std::uint8_t* slot, std::uint16_t index,
                              const BlobResolver& blobs) const {
  const DSColumn& c = columns_[index];
  DSValueView v;
  v.type = c.type;
  v.blank = GetBlank(slot, index);
  if (v.blank != DSBlank::kValue) return v;
  const std::uint8_t* p = slot + offsets_[index];
  switch (c.type) {
    case DSType::kText:
      v.data = p;
      // The size counts the terminator: "abc" in a 10-character column gives 4.
      v.size = static_cast<std::uint32_t>(strnlen(reinterpret_cast<const char*>(p), c.size)) + 1;
      break;
    case DSType::kBytes:
      v.data = p + 2;
      v.size = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
      break;
    case DSType::kBlob:
    case DSType::kMemo: {
      // A zero-length blob gets a non-null pointer, so it reads as an empty value rather than a
      // missing one.
      static const std::uint8_t kEmpty = 0;
      v.size = ReadU32(p + 4);
      v.data = v.size ? blobs(ReadU32(p), v.size) : &kEmpty;
      // A reference the resolver cannot serve reads as null.
      if (v.data == nullptr) {
        v.blank = DSBlank::kNull;
        v.size = 0;
      }
      break;
    }
    case DSType::kBcd:
      v.size = sizeof(TBcd);
      if (widths_[index] == sizeof(TBcd)) {
        v.data = p;
      } else {
        // A short decimal is copied into the view's own buffer and reported at the full TBcd size,
        // so v.data points into v itself.
        std::memcpy(v.own, p, widths_[index]);
        v.data = v.own;
      }
      break;
    default:
      v.data = p;
      v.size = FixedTypeSize(c.type);
      break;
  }
  return v;
}

bool RowLayout::SameValue(const std::uint8_t* a, const BlobResolver& blobsA, const std::uint8_t* b,
                          const BlobResolver& blobsB, std::uint16_t index) const {
  const DSType type = columns_[index].type;
  // A fixed-width value (a narrow decimal's unused bytes are zero) compares as the slots hold it:
  // a save compares every column of every changed row.
  if (type != DSType::kText && type != DSType::kBytes && type != DSType::kBlob &&
      type != DSType::kMemo) {
    const DSBlank blank = GetBlank(a, index);
    if (blank != GetBlank(b, index)) return false;
    return blank != DSBlank::kValue ||
           std::memcmp(a + offsets_[index], b + offsets_[index], widths_[index]) == 0;
  }
  // Variable values compare by content, since blob references can differ between packets and a
  // text's bytes after its terminator do not count.
  const DSValueView va = Decode(a, index, blobsA);
  const DSValueView vb = Decode(b, index, blobsB);
  if (va.blank != vb.blank) return false;
  if (va.blank != DSBlank::kValue) return true;
  return va.size == vb.size && (va.size == 0 || std::memcmp(va.data, vb.data, va.size) == 0);
}

bool RowLayout::CheckSlot(const std::uint8_t* slot, std::uint64_t blobAreaSize,
                          std::string& why) const {
  const std::uint8_t attr = slot[0];
  if (attr != kRowUnchanged && attr != kRowDeleted && attr != kRowInserted &&
      attr != kRowModified) {
    why = "unknown row attribute";
    return false;
  }
  // Blank indicators, four to a byte: 3 is never valid, 2 (unchanged) only in a modified row.
  const std::size_t blankBytes = (std::size_t{count()} * 2 + 7) / 8;
  for (std::size_t b = 0; b < blankBytes; ++b) {
    const std::uint8_t bits = slot[1 + b];
    // In a modified row only 3 is bad: bits & bits >> 1 & 0x55 keeps a pair's low bit when its
    // high bit is also set. In other rows any high bit (0xAA), meaning 2 or 3, is bad. E.g. byte
    // 0x0C holds 3 in its second pair and fails either way; 0x08 holds 2 there and fails only
    // outside a modified row.
    const bool bad = attr == kRowModified ? (bits & (bits >> 1) & 0x55) != 0 : (bits & 0xAA) != 0;
    if (bad) {
      // The name is that of the first of the four columns sharing the byte, clamped to the last
      // column.
      why = "invalid blank indicator in column '" +
            columns_[std::min<std::size_t>(b * 4, count() - 1)].name + "'";
      return false;
    }
  }
  if (const DSColumn* c = BadValue(slot, blobAreaSize)) {
    why = "invalid value in column '" + c->name + "'";
    return false;
  }
  return true;
}

const DSColumn* RowLayout::BadValue(const std::uint8_t* slot, std::uint64_t blobAreaSize) const {
  for (std::uint16_t i : checked_) {
    if (GetBlank(slot, i) != DSBlank::kValue) continue;
    const DSColumn& c = columns_[i];
    const std::uint8_t* p = slot + offsets_[i];
    bool ok = true;
    switch (c.type) {
      case DSType::kText:
        ok = std::memchr(p, 0, c.size + 1) != nullptr;
        break;
      case DSType::kBytes:
        ok = (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8) <= c.size;
        break;
      case DSType::kBlob:
      case DSType::kMemo: {
        const std::uint32_t ref = ReadU32(p);
        const std::uint64_t len = ReadU32(p + 4);
        // A reference with the kSideRef bit is refused. Reference plus length is summed in 64 bits
        // so it cannot wrap: reference 10 with length 5 needs an area of at least 15 bytes.
        ok = (ref & kSideRef) == 0 && std::uint64_t{ref} + len <= blobAreaSize;
        break;
      }
      default:  // kLogical
        ok = p[1] == 0 && p[0] <= 1;
        break;
    }
    if (!ok) return &c;
  }
  return nullptr;
}

bool RowLayout::CheckSlots(const std::uint8_t* first, std::uint32_t rows,
                           std::uint64_t blobAreaSize, std::uint32_t& bad, std::string& why) const {
  // A data packet's rows are unchanged ones with blank indicators 0 and 1 only: those are cleared
  // in one pass over their attribute and blank bytes and their checked values; any other row
  // takes the full check, which also names what is wrong.
  const std::size_t blankBytes = (std::size_t{count()} * 2 + 7) / 8;
  // When the attribute and blank bytes lie in the slot's first 8, one masked load of them tells a
  // plain row: the attribute all clear, and no indicator's high bit set.
  const bool headInWord = 1 + blankBytes <= 8 && width_ >= 8;
  std::uint64_t headMask = 0;
  if (headInWord) {
    // The rest of the array is zero, so value bytes within the first 8 are ignored: with 3 columns
    // the mask is FF AA 00 00 00 00 00 00. Mask and slot both go through memcpy, so the test holds
    // on either byte order.
    std::uint8_t mask[8] = {0xFF};
    std::memset(mask + 1, 0xAA, blankBytes);
    std::memcpy(&headMask, mask, 8);
  }
  const std::uint8_t* slot = first;
  for (std::uint32_t i = 0; i < rows; ++i, slot += width_) {
    bool plain;
    if (headInWord) {
      std::uint64_t head;
      std::memcpy(&head, slot, 8);
      plain = (head & headMask) == 0;
    } else {
      std::uint8_t high = 0;
      // Without the word, the blank bytes are ORed together and only their high bits tested.
      for (std::size_t b = 1; b <= blankBytes; ++b) high |= slot[b];
      plain = slot[0] == kRowUnchanged && (high & 0xAA) == 0;
    }
    // A plain row still needs its checked values tested; a row failing either test is checked in
    // full, which also names what is wrong.
    if (plain && (checked_.empty() || BadValue(slot, blobAreaSize) == nullptr)) continue;
    if (!CheckSlot(slot, blobAreaSize, why)) {
      bad = i;
      return false;
    }
  }
  return true;
}

}  // namespace engine
