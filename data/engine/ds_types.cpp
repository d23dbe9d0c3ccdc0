/*
 * Maps each status code to a fixed text, with a generic text for codes it does not list. It also
 * tells known type codes from unknown ones, gives the native size of fixed-size types, finds named
 * attributes regardless of letter case, and trims a text value's terminating zero for its view.
 */
#include "data/engine/ds_types.h"

#include "base/text.h"

namespace engine {

const char* DSStatusText(DSStatus status) {
  switch (status) {
    case kDSOk:
      return "Success";
    case kDSBof:
      return "At beginning of table";
    case kDSEof:
      return "At end of table";
    case kDSNotFound:
      return "Record not found";
    case kDSNoCurrentRow:
      return "No current record";
    case kDSBadPacket:
      return "Invalid data packet";
    case kDSLayoutMismatch:
      return "Data packet does not match the dataset's columns";
    case kDSBadFieldNo:
      return "Invalid field number";
    case kDSBadValue:
      return "Invalid field value";
    case kDSBadBookmark:
      return "Invalid bookmark";
    case kDSNotVisible:
      return "Record is not visible";
    case kDSBadColumns:
      return "Invalid column descriptions";
    case kDSWriterState:
      return "Data packet writer used out of order";
    case kDSBadResults:
      return "Results do not match the change log";
    case kDSBadAction:
      return "Invalid reconcile action";
    case kDSBadFilter:
      return "Invalid filter";
    case kDSTooLarge:
      return "Data packet too large";
    default:
      return "Unknown dataset engine error";
  }
}

// An unknown code matches no case and falls out of the switch to false, so any byte read from a
// packet can be tested here.
bool IsKnownType(std::uint8_t code) {
  switch (static_cast<DSType>(code)) {
    case DSType::kText:
    case DSType::kDate:
    case DSType::kLogical:
    case DSType::kSmallInt:
    case DSType::kInteger:
    case DSType::kFloat:
    case DSType::kBcd:
    case DSType::kTime:
    case DSType::kDateTime:
    case DSType::kWord:
    case DSType::kLargeInt:
    case DSType::kBytes:
    case DSType::kBlob:
    case DSType::kMemo:
      return true;
  }
  return false;
}

// kBcd's 18 bytes match the width of DSValueView::own, the buffer a decimal kept shorter in its
// row is widened into.
std::uint32_t FixedTypeSize(DSType type) {
  switch (type) {
    case DSType::kDate:
    case DSType::kInteger:
    case DSType::kTime:
      return 4;
    case DSType::kLogical:
    case DSType::kSmallInt:
    case DSType::kWord:
      return 2;
    case DSType::kFloat:
    case DSType::kDateTime:
    case DSType::kLargeInt:
      return 8;
    case DSType::kBcd:
      return 18;
    default:
      return 0;
  }
}

// A linear scan in vector order, so when two names differ only in letter case the first one wins.
const DSAttr* FindAttr(const std::vector<DSAttr>& attrs, std::string_view name) {
  for (const DSAttr& a : attrs) {
    if (SameText(a.name, name)) return &a;
  }
  return nullptr;
}

std::string_view DSValueView::AsText() const {
  // Null data, as in any blank value, gives an empty view.
  if (data == nullptr) return {};
  std::uint32_t n = size;
  // A kText size counts the terminating zero, so "abc" stored with size 4 gives a view of 3
  // characters; other types keep their whole size.
  if (type == DSType::kText && n > 0) --n;
  return {reinterpret_cast<const char*>(data), n};
}

}  // namespace engine
