// Feeds arbitrary texts to the expression compiler with a fixed field list, then evaluates every
// record it accepts over a few rows. The first byte picks the options, the syntax level and the
// decimal separator. Compilation may fail with an exception of the system; anything else (a crash,
// a hang, an out-of-bounds read, a record the evaluator refuses, a slot matcher answering otherwise
// than the evaluator) is a finding.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "base/bcd.h"
#include "base/exceptions.h"
#include "data/expr/expr_evaluator.h"
#include "data/expr/expr_parser.h"
#include "data/expr/expr_slot_matcher.h"

namespace {

const ExprFieldList& Fields() {
  using T = engine::DSType;
  static const ExprFieldList fields = {
      {"AJCI_ID", 1, T::kInteger, true}, {"AJCI_FECINI", 2, T::kDate, true},
      {"AJCI_PORC", 3, T::kBcd, true},   {"N", 4, T::kText, true},
      {"S", 5, T::kSmallInt, true},      {"W", 6, T::kWord, true},
      {"L", 7, T::kLargeInt, true},      {"F", 8, T::kFloat, true},
      {"B", 9, T::kLogical, true},       {"H", 10, T::kTime, true},
      {"M", 11, T::kDateTime, true},     {"BLOB", 12, T::kBlob, true},
      {"CALC", 13, T::kFloat, false},
  };
  return fields;
}

// Every field holds a value of its type, or (when `nulls`) none.
class FixedRow : public ExprRow {
 public:
  explicit FixedRow(bool nulls) : nulls_(nulls) { bcd_ = CurrencyToBcd(Currency::FromRaw(8000)); }
  ExprFieldValue Field(std::uint16_t fieldNo) const override {
    if (nulls_) return {};
    switch (fieldNo) {
      case 1:
        return {engine::DSBlank::kValue, 6, &int32_, 4};
      case 2:
        return {engine::DSBlank::kValue, 2, &day_, 4};
      case 3:
        return {engine::DSBlank::kValue, 8, &bcd_, sizeof bcd_};
      case 4:
        return {engine::DSBlank::kValue, 1, "Anabel", 7};
      case 5:
        return {engine::DSBlank::kValue, 5, &int16_, 2};
      case 6:
        return {engine::DSBlank::kValue, 12, &int16_, 2};
      case 7:
        return {engine::DSBlank::kValue, 18, &int64_, 8};
      case 8:
        return {engine::DSBlank::kValue, 7, &double_, 8};
      case 9:
        return {engine::DSBlank::kValue, 4, &logical_, 2};
      case 10:
        return {engine::DSBlank::kValue, 10, &int32_, 4};
      case 11:
        return {engine::DSBlank::kValue, 11, &double_, 8};
      default:
        return {};
    }
  }

 private:
  bool nulls_;
  TBcd bcd_;
  std::int32_t int32_ = 16;
  std::int32_t day_ = 738609;
  std::int16_t int16_ = 7;
  std::int16_t logical_ = 1;
  std::int64_t int64_ = -5;
  double double_ = 0.5;
};

// The values of FixedRow laid out as a row slot: attribute byte, two blank bits per field, values.
class FixedSlots {
 public:
  FixedSlots() {
    const FixedRow row(false);
    std::uint32_t offset = 1 + (kFieldCount * 2 + 7) / 8;
    for (std::uint16_t k = 0; k < kFieldCount; ++k) {
      const ExprFieldValue v = row.Field(k + 1);
      ExprSlotField f;
      f.type = v.Data ? static_cast<engine::DSType>(v.Type) : engine::DSType::kBlob;
      f.offset = offset;
      f.width = v.Data ? v.Size : 8;
      f.blankByte = 1 + k / 4;
      f.blankMask = static_cast<std::uint8_t>(3u << (k % 4 * 2));
      fields_.push_back(f);
      offset += f.width;
    }
    values_.assign(offset, 0);
    for (std::uint16_t k = 0; k < kFieldCount; ++k) {
      const ExprFieldValue v = row.Field(k + 1);
      if (v.Data) std::memcpy(&values_[fields_[k].offset], v.Data, v.Size);
    }
    nulls_ = values_;
    for (const ExprSlotField& f : fields_) nulls_[f.blankByte] |= f.blankMask;
  }
  std::optional<ExprSlotField> Place(std::uint16_t fieldNo) const {
    if (fieldNo < 1 || fieldNo > kFieldCount) return std::nullopt;
    return fields_[fieldNo - 1];
  }
  const std::uint8_t* values() const { return values_.data(); }
  const std::uint8_t* nulls() const { return nulls_.data(); }

 private:
  static constexpr std::uint16_t kFieldCount = 12;
  std::vector<ExprSlotField> fields_;
  std::vector<std::uint8_t> values_, nulls_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  FormatSettings fs;
  fs.DecimalSeparator = (control & 8) ? ',' : '.';
  const TFilterOptions options = control & 3;
  const bool extended = (control & 4) != 0;
  std::vector<std::uint8_t> record;
  try {
    record = TExprParser(Fields(), text, options, extended, fs).FilterData();
  } catch (const Exception&) {
    return 0;
  }
  if (record.size() > 65535) std::abort();
  // A record the compiler wrote must be one the evaluator accepts.
  const ExprEvaluator evaluator(record);
  static const FixedRow values(false), nulls(true);
  const bool onValues = evaluator.Matches(values);
  const bool onNulls = evaluator.Matches(nulls);
  if (const std::optional<ExprComparisonTree> tree = evaluator.ComparisonTree()) {
    static const FixedSlots slots;
    const auto matcher =
        ExprSlotMatcher::Compile(*tree, [](std::uint16_t n) { return slots.Place(n); });
    if (matcher && (matcher->Matches(slots.values()) != onValues ||
                    matcher->Matches(slots.nulls()) != onNulls)) {
      std::abort();
    }
  }
  return 0;
}
