// Filter evaluation speed: the adjustment filter (a date) and a locate (a decimal) tested against
// one million rows, through the general evaluator (rows read field by field) and through the
// matcher that reads a row's slot directly (rows laid out as the engine keeps them).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/bcd.h"
#include "base/date_time.h"
#include "data/expr/expr_evaluator.h"
#include "data/expr/expr_parser.h"
#include "data/expr/expr_slot_matcher.h"

namespace {

constexpr std::size_t kRows = 1'000'000;

// porcNull makes field 3 null even though porc still holds a rate.
struct Row {
  std::int32_t id;
  std::int32_t day;
  TBcd porc;
  char nombre[24];
  bool porcNull;
};

// Adapts a Row to ExprRow; Point must be called before Field, and the caller keeps the Row alive.
class RowView : public ExprRow {
 public:
  void Point(const Row* row) { row_ = row; }
  ExprFieldValue Field(std::uint16_t fieldNo) const override {
    switch (fieldNo) {
      case 1:
        return {engine::DSBlank::kValue, 6, &row_->id, 4};
      case 2:
        return {engine::DSBlank::kValue, 2, &row_->day, 4};
      case 3:
        if (row_->porcNull) return {};
        return {engine::DSBlank::kValue, 8, &row_->porc, sizeof(TBcd)};
      case 4:
        // The length counts the terminator, so "ART0000123" gives 11.
        return {engine::DSBlank::kValue, 1, row_->nombre,
                static_cast<std::uint32_t>(std::strlen(row_->nombre) + 1)};
      default:
        return {};
    }
  }

 private:
  const Row* row_ = nullptr;
};

const std::vector<Row>& Rows() {
  // Built once, on the first call, and shared by both sides, so the evaluator and the slot matcher
  // test the same data.
  static const std::vector<Row> rows = [] {
    std::vector<Row> out(kRows);
    const std::int32_t first = DateToDayNumber(EncodeDate(2023, 1, 1));
    const char* rates[] = {"0", "0.8", "4", "10", "16", "21"};
    TBcd bcd[6];
    // Parsed with '.' whatever separator the filters use; the six rates repeat in turn, so row i
    // gets rates[i % 6].
    for (int k = 0; k < 6; ++k) bcd[k] = NormalizeBcd(StrToBcd(rates[k], '.'), 15, 4);
    for (std::size_t i = 0; i < kRows; ++i) {
      Row& r = out[i];
      r.id = static_cast<std::int32_t>(i + 1);
      r.day = first + static_cast<std::int32_t>(i % 365);
      r.porc = bcd[i % 6];
      // Rows 0, 97, 194 and so on are null: 10,310 of the million.
      r.porcNull = i % 97 == 0;
      // Seven zero-padded digits of i, so i = 123 gives "ART0000123"; the bytes after the
      // terminator stay zero because the vector value-initializes its rows.
      std::snprintf(r.nombre, sizeof r.nombre, "ART%07zu", i);
    }
    return out;
  }();
  return rows;
}

// These field numbers match RowView::Field's cases and index kSlotFields as the number minus one.
ExprFieldList Fields() {
  using T = engine::DSType;
  return {{"AJCI_ID", 1, T::kInteger, true},
          {"AJCI_FECINI", 2, T::kDate, true},
          {"AJCI_PORC", 3, T::kBcd, true},
          {"AJCI_NOMBRE", 4, T::kText, true}};
}

// Parsing happens once, outside the timed loop; ',' as decimal separator lets "0,8" in a filter
// read as a decimal.
void FilterRows(benchmark::State& state, const char* text, TFilterOptions options) {
  FormatSettings fs;
  fs.DecimalSeparator = ',';
  const ExprEvaluator evaluator(TExprParser(Fields(), text, options, true, fs).FilterData());
  const std::vector<Row>& rows = Rows();
  RowView view;
  for (auto _ : state) {
    std::size_t matched = 0;
    for (const Row& row : rows) {
      view.Point(&row);
      matched += evaluator.Matches(view) ? 1 : 0;
    }
    benchmark::DoNotOptimize(matched);
  }
  // Reports rows per second: iterations times the number of rows.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows.size()));
}

// The rows as slots: attribute byte, blank bits of the four fields, then their values.
constexpr std::uint32_t kSlotWidth = 2 + 4 + 4 + sizeof(TBcd) + sizeof(Row::nombre);
// Offsets follow the slot layout: id at 2, day at 6, rate at 10, name right after the rate; the
// last value of each entry is a two-bit mask, and no two fields share a bit.
constexpr ExprSlotField kSlotFields[] = {
    {engine::DSType::kInteger, 2, 4, 1, 0x03},
    {engine::DSType::kDate, 6, 4, 1, 0x0C},
    {engine::DSType::kBcd, 10, sizeof(TBcd), 1, 0x30},
    {engine::DSType::kText, 10 + sizeof(TBcd), sizeof(Row::nombre), 1, 0xC0},
};

// Built once from Rows; the zero fill leaves every blank bit clear except those of null rates, and
// names are copied whole with their zero padding.
const std::vector<std::uint8_t>& Slots() {
  static const std::vector<std::uint8_t> slots = [] {
    std::vector<std::uint8_t> out(kRows * kSlotWidth, 0);
    for (std::size_t i = 0; i < kRows; ++i) {
      const Row& r = Rows()[i];
      std::uint8_t* slot = &out[i * kSlotWidth];
      // 0x10 lies inside field 3's mask 0x30 and marks the rate blank; its value bytes are still
      // copied below.
      if (r.porcNull) slot[1] |= 0x10;
      std::memcpy(slot + kSlotFields[0].offset, &r.id, 4);
      std::memcpy(slot + kSlotFields[1].offset, &r.day, 4);
      std::memcpy(slot + kSlotFields[2].offset, &r.porc, sizeof r.porc);
      std::memcpy(slot + kSlotFields[3].offset, r.nombre, sizeof r.nombre);
    }
    return out;
  }();
  return slots;
}

// The same parse as FilterRows, after which its comparison tree is compiled into a matcher that
// reads fields straight out of a slot.
void FilterSlots(benchmark::State& state, const char* text, TFilterOptions options) {
  FormatSettings fs;
  fs.DecimalSeparator = ',';
  const ExprEvaluator evaluator(TExprParser(Fields(), text, options, true, fs).FilterData());
  const auto matcher = ExprSlotMatcher::Compile(
      *evaluator.ComparisonTree(), [](std::uint16_t fieldNo) -> std::optional<ExprSlotField> {
        // Field number n maps to kSlotFields[n - 1]; Fields declares only numbers 1 to 4.
        return kSlotFields[fieldNo - 1];
      });
  const std::vector<std::uint8_t>& slots = Slots();
  for (auto _ : state) {
    std::size_t matched = 0;
    for (std::size_t i = 0; i < kRows; ++i) {
      matched += matcher->Matches(&slots[i * kSlotWidth]) ? 1 : 0;
    }
    benchmark::DoNotOptimize(matched);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}

// Each filter runs through the evaluator and through the slot matcher.
struct Filter {
  const char* name;
  const char* text;
  TFilterOptions options;
};
// In TwoTerms the only row with id 500000 has i = 499999, and 499999 % 6 = 1 gives it rate 0.8, so
// no row meets both terms.
constexpr Filter kFilters[] = {
    {"DateFilter", "AJCI_FECINI = '30/03/2023'", 0},
    {"DecimalLocate", "[AJCI_PORC]=0,8", 0},
    {"NullLocate", "[AJCI_PORC] IS NULL", 0},
    {"TextPrefixCaseInsensitive", "AJCI_NOMBRE = 'art00012*'", foCaseInsensitive},
    {"TwoTerms", "[AJCI_PORC]=16 and [AJCI_ID]=500000", 0},
};

}  // namespace

// Registers two benchmarks per filter, BM_<name> and BM_<name>OnSlots, before Initialize reads the
// command-line flags.
int main(int argc, char** argv) {
  for (const Filter& f : kFilters) {
    const std::string name = std::string("BM_") + f.name;
    benchmark::RegisterBenchmark(name.c_str(), FilterRows, f.text, f.options)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "OnSlots").c_str(), FilterSlots, f.text, f.options)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
