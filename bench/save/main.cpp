// bench-save: how much slower saving 10,000 changed rows of AJUSTE_CIERRE through CAjuste,
// PAjuste and TAjuste (the window's chain, error limit 0) is than a bare client-library loop
// that does the same work: the same UPDATE text once per row in one transaction, prepared once,
// asking after each row whether it updated one row (as the save must, to tell a row changed by
// someone else). For reference it also times the bare loop that prepares the statement for every
// row, and the one that does not ask.
//
//   bench-save [--server[=HOST/PORT]] [folder] [rows]
//
// Every measurement runs on a fresh copy of a table with an index on AJCI_ID, made from a
// template database kept in the folder (default /tmp/bench-save); with --server the template is
// made and every copy written through that server, the bare loop's too. The two sides alternate.
// The last line is "ratio R": the median of the saves over the median of the bare loops prepared
// once; the line before it gives the same in processor time, which a busy machine disturbs less.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/common/bench_database.h"
#include "bench/common/bench_target.h"
#include "bench/common/rounds.h"
#include "bench/save/bare_update.h"
#include "bench/save/window_rows.h"

namespace {

namespace fs = std::filesystem;

constexpr int kReferenceRounds = 3;

std::int64_t NewFactor(std::int32_t id) {
  return 5000 + id % 2999;  // 0.5 up to 0.7998: never the template's 0.8
}

// A fresh copy of the template, with the index the benchmark asks for; answers its location.
std::string FreshCopy(const BenchTarget& target, const std::string& templateName) {
  fs::remove(target.Path("round.fdb"));
  fs::copy_file(target.Path(templateName), target.Path("round.fdb"));
  const std::string location = target.Location("round.fdb");
  BareConnection c(location);
  c.Execute("CREATE INDEX AJUSTE_CIERRE_ID ON AJUSTE_CIERRE (AJCI_ID)");
  return location;
}

// Fails the run when the table does not hold the new factors.
void CheckSaved(const std::string& location, std::int64_t expectedSum, const char* what) {
  BareConnection c(location);
  if (c.FactorSum() != expectedSum)
    throw std::runtime_error(std::string(what) + " left other factors than the new ones");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const BenchTarget target = ParseBenchArguments(argc, argv, "/tmp/bench-save", 10'000);
    const std::string templateName = "template-" + std::to_string(target.rows) + ".fdb";
    const std::string templateLocation = target.Location(templateName);
    std::printf("template %s, %lld rows\n", templateLocation.c_str(),
                static_cast<long long>(target.rows));
    std::fflush(stdout);
    EnsureBenchDatabase(templateLocation, target.Path(templateName), target.rows);

    std::int64_t expectedSum = 0;
    std::vector<BareRow> bareRows;
    {
      BareConnection c(templateLocation);
      bareRows = c.ReadRows(NewFactor);
    }
    for (const BareRow& r : bareRows) expectedSum += r.newFactor;

    std::string updateText;
    // The bare loop runs the save's own statement text: the save goes first in the first round.
    const Side save{"save", [&] {
                      const std::string location = FreshCopy(target, templateName);
                      Timing t;
                      {
                        WindowRows window(location, NewFactor);
                        std::int32_t failed = -1;
                        t = Measure([&] { failed = window.Save(); });
                        if (failed != 0 || window.ChangedRows() != 0 ||
                            window.StatementsSent() != target.rows) {
                          throw std::runtime_error(
                              "the save failed " + std::to_string(failed) + " rows and sent " +
                              std::to_string(window.StatementsSent()) + " statements");
                        }
                        updateText = window.FirstStatement();
                      }
                      CheckSaved(location, expectedSum, "the save");
                      return t;
                    }};
    const auto bareLoop = [&](const UpdateLoop& loop) {
      const std::string location = FreshCopy(target, templateName);
      Timing t;
      {
        // Read first, as the save's rows are, so that both start from the same cache.
        BareConnection c(location);
        c.ReadRows(NewFactor);
        t = Measure([&] { c.Update(updateText, bareRows, loop); });
      }
      CheckSaved(location, expectedSum, "the bare loop");
      return t;
    };
    const Comparison c = Alternate(kShortWholeRounds, save, {"bare", [&] { return bareLoop({}); }});
    std::vector<double> everyRow, noCounts;
    for (int i = 0; i < kReferenceRounds; ++i) {
      everyRow.push_back(bareLoop({.prepareEveryRow = true}).seconds);
      noCounts.push_back(bareLoop({.readCounts = false}).seconds);
    }
    fs::remove(target.Path("round.fdb"));
    std::printf("median bare preparing every row %.3f s, ratio of the save to it %.3f\n",
                Median(everyRow), c.measuredSeconds / Median(everyRow));
    std::printf("median bare not reading the counts %.3f s, ratio of the save to it %.3f\n",
                Median(noCounts), c.measuredSeconds / Median(noCounts));
    std::printf("ratio %.3f\n", c.ratio);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench-save: %s\n", e.what());
    return 1;
  }
}
