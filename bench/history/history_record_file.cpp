/*
 * Writes a synthetic posting record with one line per run through PostingRecordLine, and reuses an
 * existing file only when its line count matches. Line n belongs to night n / 50 and prefix CAJ(n
 * % 50 + 1). A fixed-seed generator picks each run's outcome and, for posted runs, its rows, so a
 * given line count yields the same content with the same standard library. One entry counter runs
 * across all the posted rows.
 */
#include "bench/history/history_record_file.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "base/iso_date.h"
#include "posting/posting_record.h"

namespace {

constexpr int kPrefixesPerNight = 50;

PostedValue Integer(std::int64_t value) {
  return {.kind = PostedValue::Kind::kInteger, .integer = value};
}

PostedValue Text(std::string text) {
  return {.kind = PostedValue::Kind::kText, .text = std::move(text)};
}

// Formats cents with two decimals: 12345 gives "123.45" and 507 gives "5.07".
std::string Cents(std::int64_t cents) {
  return std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") +
         std::to_string(cents % 100);
}

// One row per VAT rate and day, as the demo procedure returns them.
PostedRows Rows(std::mt19937& random, const std::string& prefix, TDateTime day, int& entry) {
  PostedRows rows;
  rows.columns = {"ASIENTO", "BASE",     "FACTOR",        "FACTURAS", "FECHA",
                  "IVA",     "PORC_IVA", "PREFIJO_VENTA", "TOTAL",    "VENTAS"};
  const int count = std::uniform_int_distribution(3, 10)(random);
  for (int i = 0; i < count; ++i) {
    const std::int64_t base =
        std::uniform_int_distribution<std::int64_t>(10'000, 5'000'000)(random);
    const std::int64_t vat = base * 19 / 100;
    // entry is shared across calls, so ASIENTO numbers rise through the whole file.
    rows.rows.push_back({Integer(++entry), Text(Cents(base)), Text("0.8000"),
                         Integer(std::uniform_int_distribution(1, 40)(random)), Text(IsoDate(day)),
                         Text(Cents(vat)), Text("19.0000"), Text(prefix), Text(Cents(base + vat)),
                         Text(Cents(base * 125 / 100))});
  }
  return rows;
}

// A missing file reads as 0 lines; a last line without a newline still counts.
std::int64_t LinesIn(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::int64_t lines = 0;
  std::string line;
  while (std::getline(file, line)) ++lines;
  return lines;
}

}  // namespace

void EnsureHistoryRecord(const std::string& path, std::int64_t lines) {
  if (std::filesystem::exists(path) && LinesIn(path) == lines) return;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::mt19937 random(2026);
  const PostingRecordSource source{
      .origin = kCommandOrigin, .user = "SYSDBA", .server = "/srv/talvora", .company = "01"};
  const auto firstNight = std::chrono::system_clock::time_point(std::chrono::seconds(1640995200));
  int entry = 0;
  for (std::int64_t n = 0; n < lines; ++n) {
    const std::int64_t night = n / kPrefixesPerNight;
    const std::string prefix = "CAJ" + std::to_string(n % kPrefixesPerNight + 1);
    const TDateTime day = EncodeDate(2022, 1, 1) + static_cast<double>(night);
    // Runs of one night start a second apart, 24 hours after those of the night before.
    PostingOutcome outcome{.started = firstNight + std::chrono::hours(24 * night) +
                                      std::chrono::seconds(n % kPrefixesPerNight),
                           .prefix = prefix,
                           .start_date = day,
                           .end_date = day,
                           .result = PostingResult::kPosted};
    // Values 0 to 2 fail (3%), 3 to 9 post nothing (7%), and the rest post rows.
    const int kind = std::uniform_int_distribution(0, 99)(random);
    if (kind < 3) {
      outcome.result = PostingResult::kFailed;
      outcome.error = "Unable to complete network request to host \"erp\".";
    } else if (kind < 10) {
      outcome.result = PostingResult::kNothing;
    } else {
      outcome.rows = Rows(random, prefix, day, entry);
    }
    out << PostingRecordLine(source, outcome);
  }
  // Checked only once, after the last line, so a failure in any earlier write surfaces here.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}
