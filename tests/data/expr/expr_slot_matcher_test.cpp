/*
 * Checks that a compiled slot matcher answers every comparison filter exactly as the expression
 * evaluator does, reading rows straight from their bytes. SlotRows lays twelve typed fields out in
 * one fixed-width row and writes values into it. It also exposes the same bytes through an ExprRow
 * view for the evaluator, and EdgeRows fills eleven such rows with boundary values. Each filter
 * text is parsed, turned into a comparison tree and compiled against SlotRows::Place, then
 * compared with the evaluator row by row and over forward and backward scans of the rows laid end
 * to end. A second test checks which filters yield no tree or no matcher.
 */
#include "data/expr/expr_slot_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/bcd.h"
#include "base/date_time.h"
#include "data/expr/expr_parser.h"
#include "tests/data/expr/expr_test_util.h"

namespace {

using engine::DSType;

// Rows laid out as the dataset engine keeps them: an attribute byte, two blank bits per field,
// then each field's value at a fixed offset; the rate keeps 12 of its 18 decimal bytes.
class SlotRows {
 public:
  SlotRows() {
    // The blank bits start at byte 1, after the attribute byte, at two bits per field rounded up
    // to whole bytes; with 12 fields that is (24 + 7) / 8 = 3 bytes, so the first value sits at
    // offset 4.
    std::uint32_t offset = 1 + (kTypes.size() * 2 + 7) / 8;
    for (std::size_t k = 0; k < kTypes.size(); ++k) {
      ExprSlotField f;
      f.type = kTypes[k].first;
      f.offset = offset;
      f.width = kTypes[k].second;
      // Four fields share each blank byte: field index k = 5 (AJCI_WORD) gets byte 1 + 5 / 4 = 2
      // and mask 3 << 2 = 0x0C.
      f.blankByte = static_cast<std::uint32_t>(1 + k / 4);
      f.blankMask = static_cast<std::uint8_t>(3u << (k % 4 * 2));
      fields_.push_back(f);
      offset += f.width;
    }
    // Values are packed back to back with no padding, so the row is 4 + 75 = 79 bytes wide.
    width_ = offset;
  }

  // Field numbers are 1-based, like the parser's; 0 and anything past 12 get no place, so the
  // field list's numbers 13 to 15 are fields these rows lack.
  std::optional<ExprSlotField> Place(std::uint16_t fieldNo) const {
    if (fieldNo < 1 || fieldNo > fields_.size()) return std::nullopt;
    return fields_[fieldNo - 1];
  }

  // A row with every field null.
  std::vector<std::uint8_t> Blank() const {
    std::vector<std::uint8_t> row(width_, 0);
    // Setting both blank bits marks a field null; the attribute byte and every value byte stay
    // zero.
    for (const ExprSlotField& f : fields_) row[f.blankByte] |= f.blankMask;
    return row;
  }

  void Put(std::vector<std::uint8_t>& row, std::uint16_t fieldNo, const void* data,
           std::size_t size) const {
    const ExprSlotField& f = fields_[fieldNo - 1];
    // Clearing the blank bits marks the field present, and the slot is zeroed first so that a
    // shorter value leaves no stale bytes; anything past the field's width is cut off.
    row[f.blankByte] &= static_cast<std::uint8_t>(~f.blankMask);
    std::memset(&row[f.offset], 0, f.width);
    std::memcpy(&row[f.offset], data, std::min<std::size_t>(size, f.width));
  }

  // The same row as the evaluator reads it through the engine.
  class View : public ExprRow {
   public:
    // The view holds references only, so the SlotRows and the row bytes must outlive it; the test
    // builds it as a temporary inside the Matches call.
    View(const SlotRows& rows, const std::vector<std::uint8_t>& row) : rows_(rows), row_(row) {}
    ExprFieldValue Field(std::uint16_t fieldNo) const override {
      const std::optional<ExprSlotField> f = rows_.Place(fieldNo);
      // An unknown field number and a field with either blank bit set get the same answer: a
      // default-constructed value.
      if (!f || (row_[f->blankByte] & f->blankMask) != 0) return {};
      const std::uint8_t* p = &row_[f->offset];
      ExprFieldValue v{engine::DSBlank::kValue, static_cast<std::uint16_t>(f->type), p, f->width};
      if (f->type == DSType::kText) {
        // Text slots are NUL-padded, so the size is the string's length within the slot plus its
        // terminator: "Ana" gives 4, and a 12-character name in the 13-byte slot gives 13.
        v.Size =
            static_cast<std::uint32_t>(strnlen(reinterpret_cast<const char*>(p), f->width) + 1);
      } else if (f->type == DSType::kBcd) {
        // A BCD slot holds only its leading width bytes, so they are copied into a zeroed full
        // TBcd and the view hands out that copy; the pointer stays valid only until the next BCD
        // field is read through the same view.
        wide_ = TBcd{};
        std::memcpy(&wide_, p, f->width);
        v.Data = &wide_;
        v.Size = sizeof wide_;
      }
      return v;
    }

   private:
    const SlotRows& rows_;
    const std::vector<std::uint8_t>& row_;
    // Mutable because Field is const but must fill this buffer for BCD reads.
    mutable TBcd wide_;
  };

 private:
  // The types of the adjustment fields of the expression tests, by field number, and the bytes
  // their values take.
  static constexpr std::array<std::pair<DSType, std::uint32_t>, 12> kTypes = {{
      {DSType::kInteger, 4},
      {DSType::kDate, 4},
      {DSType::kBcd, 12},
      {DSType::kText, 12 + 1},
      {DSType::kSmallInt, 2},
      {DSType::kWord, 2},
      {DSType::kLargeInt, 8},
      {DSType::kFloat, 8},
      {DSType::kLogical, 2},
      {DSType::kTime, 4},
      {DSType::kDateTime, 8},
      {DSType::kMemo, 8},
  }};

  // Index k holds field number k + 1; it is filled once in the constructor and not changed
  // afterwards.
  std::vector<ExprSlotField> fields_;
  std::uint32_t width_ = 0;
};

// Field numbers of the adjustment field list in the test helpers, in the same order as the slot
// layout's type list.
constexpr std::uint16_t kId = 1, kFecini = 2, kPorc = 3, kNombre = 4, kCorto = 5, kWord = 6,
                        kGrande = 7, kImporte = 8, kActivo = 9, kHora = 10, kMomento = 11;

template <typename T>
void PutValue(const SlotRows& rows, std::vector<std::uint8_t>& row, std::uint16_t fieldNo, T v) {
  // Copies sizeof v bytes, so the argument's type decides how many bytes land in the slot; for
  // example, the 2-byte logical field is passed an int16_t.
  rows.Put(row, fieldNo, &v, sizeof v);
}

// Rows over the edges of every type: each row takes the k-th value of each field's list
// (cycling), and one row is all null.
std::vector<std::vector<std::uint8_t>> EdgeRows(const SlotRows& rows) {
  // Each list has its own length, so r % size cycles at different rates: the ids repeat from row 6
  // (r = 5), while the ten rates each appear exactly once.
  const std::vector<std::int32_t> ids = {std::numeric_limits<std::int32_t>::min(), -1, 0, 5,
                                         std::numeric_limits<std::int32_t>::max()};
  const std::vector<std::int32_t> days = {1, 3652059, DateToDayNumber(EncodeDate(2023, 3, 30)),
                                          DateToDayNumber(EncodeDate(2023, 3, 31))};
  // Decimals as written and as the column keeps them, and one with a digit out of range.
  std::vector<TBcd> rates;
  for (const char* text : {"0.8", "-0", "-0.0001", "99999999999.9999", "12345678901234567890"}) {
    rates.push_back(StrToBcd(text, '.'));
  }
  for (const char* text : {"0.8", "-0.8", "16", "0"}) {
    // These four become rates 5 to 8, stored the way the column keeps them.
    rates.push_back(NormalizeBcd(StrToBcd(text, '.'), 15, 4));
  }
  rates.push_back(NormalizeBcd(StrToBcd("0.8", '.'), 15, 4));
  // The altered rate is the tenth and last, so it lands only in row 10 (r = 9).
  rates.back().Fraction[0] = 0xA0;
  const std::vector<std::string> names = {"",         "Ana",          "ana",  "Anabel",
                                          "\xC1ngel", "\xC3\x81ngel", "ANA*", "123456789012"};
  const std::vector<std::int16_t> shorts = {-32768, 0, 32767};
  const std::vector<std::uint16_t> words = {0, 65535};
  const std::vector<std::int64_t> bigs = {std::numeric_limits<std::int64_t>::min(),
                                          1'000'000'000'000'000'000,
                                          std::numeric_limits<std::int64_t>::max()};
  const std::vector<double> amounts = {0.1, -0.0, 16, std::nan("")};
  const std::vector<std::int32_t> times = {0, 37815000, 86399999};
  const std::vector<double> moments = {
      DateTimeToMSecs(EncodeDate(2023, 3, 30)),
      DateTimeToMSecs(EncodeDate(2023, 3, 30) + EncodeTime(18, 5, 0, 0))};

  // Row 0 is the all-null row; the ten filled rows follow as rows 1 to 10.
  std::vector<std::vector<std::uint8_t>> out = {rows.Blank()};
  for (std::size_t r = 0; r < 10; ++r) {
    std::vector<std::uint8_t> row = rows.Blank();
    PutValue(rows, row, kId, ids[r % ids.size()]);
    PutValue(rows, row, kFecini, days[r % days.size()]);
    PutValue(rows, row, kPorc, rates[r % rates.size()]);
    const std::string& name = names[r % names.size()];
    // Names are written with their terminator; the empty name still clears the blank bits, so it
    // is an empty string rather than null.
    rows.Put(row, kNombre, name.c_str(), name.size() + 1);
    PutValue(rows, row, kCorto, shorts[r % shorts.size()]);
    PutValue(rows, row, kWord, words[r % words.size()]);
    PutValue(rows, row, kGrande, bigs[r % bigs.size()]);
    PutValue(rows, row, kImporte, amounts[r % amounts.size()]);
    // The logical field alternates 0 and 1 as a 2-byte integer.
    PutValue(rows, row, kActivo, static_cast<std::int16_t>(r % 2));
    PutValue(rows, row, kHora, times[r % times.size()]);
    PutValue(rows, row, kMomento, moments[r % moments.size()]);
    out.push_back(row);
  }
  return out;
}

// Compiles the filter text against the adjustment fields into the record bytes the evaluator
// reads; the decimal separator is set to '.', so literals such as 0.8 and 99999999999.9998 are
// read with a point.
std::vector<std::uint8_t> Record(const std::string& text, TFilterOptions options) {
  FormatSettings fs;
  fs.DecimalSeparator = '.';
  return TExprParser(exprtest::AdjustmentFields(), text, options, true, fs).FilterData();
}

TEST(ExprSlotMatcherTest, AnswersAsTheEvaluatorOverTheEdgesOfEveryType) {
  struct Case {
    const char* text;
    // Defaults to no options; only some cases ask for case-insensitive or no-partial comparison.
    TFilterOptions options = 0;
  };
  const std::vector<Case> cases = {
      {"AJCI_ID = 5"},
      {"5 = AJCI_ID"},
      {"AJCI_ID <> 5"},
      {"AJCI_ID < 0"},
      {"AJCI_ID >= 2147483647"},
      {"AJCI_ID <= -2147483648"},
      {"AJCI_ID IS NULL"},
      {"AJCI_ID IS NOT NULL"},
      {"AJCI_CORTO = -32768"},
      {"AJCI_CORTO > 0"},
      {"AJCI_WORD = 65535"},
      {"AJCI_GRANDE = 9223372036854775807"},
      {"AJCI_GRANDE < -1000000000000000000"},
      {"AJCI_GRANDE >= 1000000000000000000"},
      {"AJCI_FECINI = '30/03/2023'"},
      {"AJCI_FECINI <> '30/03/2023'"},
      {"AJCI_FECINI > '30/03/2023'"},
      {"AJCI_FECINI <= '01/01/0001'"},
      {"AJCI_FECINI >= '31/12/9999'"},
      {"AJCI_PORC = 0.8"},
      {"AJCI_PORC <> 0.8"},
      {"AJCI_PORC = -0.8"},
      {"AJCI_PORC = 0"},
      {"AJCI_PORC < 0"},
      {"AJCI_PORC >= 0"},
      {"AJCI_PORC > 99999999999.9998"},
      {"AJCI_PORC = 16"},
      {"AJCI_PORC > 1"},
      {"AJCI_PORC IS NULL"},
      {"AJCI_NOMBRE = 'Ana'"},
      {"AJCI_NOMBRE < 'ana'"},
      {"AJCI_NOMBRE > ''"},
      {"AJCI_NOMBRE = ''"},
      {"AJCI_NOMBRE = 'ana'", foCaseInsensitive},
      {"AJCI_NOMBRE = 'An*'"},
      {"AJCI_NOMBRE = 'an*'", foCaseInsensitive},
      {"AJCI_NOMBRE = 'ANA*'", foNoPartialCompare},
      {"AJCI_NOMBRE = '\xC1ngel'"},
      {"AJCI_NOMBRE = '\xE1ngel'", foCaseInsensitive},
      {"AJCI_NOMBRE = '\xC3\x81*'"},
      {"AJCI_NOMBRE > '\xC3'"},
      {"AJCI_NOMBRE = '123456789012'"},
      {"AJCI_NOMBRE = '1234567890123'"},
      {"AJCI_IMPORTE = 0.1"},
      {"AJCI_IMPORTE >= 0"},
      {"AJCI_IMPORTE < 16"},
      {"AJCI_ACTIVO = True"},
      {"AJCI_ACTIVO <> False"},
      {"AJCI_HORA = '10:30:15'"},
      {"AJCI_HORA > '00:00:00'"},
      {"AJCI_MOMENTO > '30/03/2023'"},
      {"AJCI_MOMENTO = '30/03/2023'"},
      {"AJCI_FECINI = '30/03/2023' and AJCI_PORC = 0.8"},
      {"AJCI_ID = 5 or AJCI_NOMBRE IS NULL"},
      {"(AJCI_ID = 5 or AJCI_ID = 0) and AJCI_CORTO >= 0"},
      {"AJCI_ID < 0 or (AJCI_NOMBRE = 'a*' and AJCI_WORD = 0)", foCaseInsensitive},
  };
  const SlotRows rows;
  const std::vector<std::vector<std::uint8_t>> edgeRows = EdgeRows(rows);
  // Adapts Place to the callback Compile takes; the matcher gets each field's offset, width, type
  // and blank bits from it.
  const auto place = [&](std::uint16_t fieldNo) { return rows.Place(fieldNo); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ExprEvaluator evaluator(Record(c.text, c.options));
    const std::optional<ExprComparisonTree> tree = evaluator.ComparisonTree();
    // Every listed case must produce both a comparison tree and a matcher; a null from either
    // fails the case outright.
    ASSERT_TRUE(tree.has_value());
    const auto matcher = ExprSlotMatcher::Compile(*tree, place);
    ASSERT_NE(matcher, nullptr);
    std::vector<bool> matches;
    for (std::size_t r = 0; r < edgeRows.size(); ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      // The evaluator's answer, read through the view, is the reference that the matcher's answer
      // on the raw row bytes must equal.
      matches.push_back(evaluator.Matches(SlotRows::View(rows, edgeRows[r])));
      EXPECT_EQ(matcher->Matches(edgeRows[r].data()), matches.back());
    }
    // The same rows side by side, scanned from each row to either end, find the first match.
    std::vector<std::uint8_t> run;
    // Concatenating puts every row at a multiple of the row width from the start, which the scans'
    // stride relies on.
    for (const auto& r : edgeRows) run.insert(run.end(), r.begin(), r.end());
    const std::size_t n = edgeRows.size();
    const auto width = static_cast<std::ptrdiff_t>(edgeRows[0].size());
    for (std::size_t from = 0; from < n; ++from) {
      SCOPED_TRACE("scan from row " + std::to_string(from));
      const std::uint8_t* first = run.data() + static_cast<std::ptrdiff_t>(from) * width;
      // ahead counts non-matching rows from 'from' forward and is n - from when none match; behind
      // counts back toward row 0 and is from + 1 when none match. With 11 rows, only row 3
      // matching and from = 5: ahead = 6 (no match) and behind = 2.
      std::size_t ahead = 0, behind = 0;
      while (from + ahead < n && !matches[from + ahead]) ++ahead;
      while (behind <= from && !matches[from - behind]) ++behind;
      // FirstMatch must return how many rows it passed before a match, or the row count it was
      // given when none matched; a negative stride walks toward row 0.
      EXPECT_EQ(matcher->FirstMatch(first, n - from, width), ahead);
      EXPECT_EQ(matcher->FirstMatch(first, from + 1, -width), behind);
    }
  }
}

// Any other shape stays with the evaluator.
TEST(ExprSlotMatcherTest, OtherShapesAreLeftToTheEvaluator) {
  // None of these is a field compared with a literal, so the evaluator builds no comparison tree
  // for them.
  const std::vector<const char*> others = {
      "AJCI_NOMBRE like 'A%'", "AJCI_ID = AJCI_CORTO",     "not AJCI_ID = 1", "AJCI_ID in (1, 2)",
      "AJCI_ID + 1 = 2",       "UPPER(AJCI_NOMBRE) = 'A'", "AJCI_ACTIVO",
  };
  for (const char* text : others) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ExprEvaluator(Record(text, 0)).ComparisonTree().has_value());
  }
  // Of the right shape, but over a BLOB, a field the rows lack, or binary bytes.
  const SlotRows rows;
  // Both parse to a tree, but AJCI_NOTAS is the memo field and AJCI_BCD is field 15, which Place
  // rejects; Compile must return null for both.
  for (const char* text : {"AJCI_NOTAS IS NULL", "AJCI_BCD = 1"}) {
    SCOPED_TRACE(text);
    const ExprEvaluator evaluator(Record(text, 0));
    EXPECT_EQ(ExprSlotMatcher::Compile(*evaluator.ComparisonTree(),
                                       [&](std::uint16_t n) { return rows.Place(n); }),
              nullptr);
  }
  const ExprEvaluator id(Record("AJCI_ID = 1", 0));
  // A place that reports every field as binary bytes, with the struct's other members left at
  // their defaults, must also make Compile give up.
  EXPECT_EQ(ExprSlotMatcher::Compile(*id.ComparisonTree(),
                                     [](std::uint16_t) -> std::optional<ExprSlotField> {
                                       ExprSlotField f;
                                       f.type = DSType::kBytes;
                                       return f;
                                     }),
            nullptr);
}

}  // namespace
