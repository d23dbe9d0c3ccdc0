// bench-cached-open: how much slower opening the window's CAjuste filtered to one date over a
// large AJUSTE_CIERRE is than reading the same rows with a bare client-library loop, and how much
// memory the open takes.
//
//   bench-cached-open [--server[=HOST/PORT]] [folder] [rows]
//
// The database is made once in the folder (default /tmp/bench-cached-open) and reused; with
// --server it is made and read through that server, the bare loop too. The two readings
// alternate. The peak resident memory is measured in a process of its own (the program runs
// itself with --open-once), so that the bare loop and earlier rounds do not count. The line
// before the last gives the processor-time ratio; the last is "ratio R peak_mib M".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "bench/cached_open/bare_reader.h"
#include "bench/cached_open/cached_open.h"
#include "bench/common/bench_database.h"
#include "bench/common/bench_target.h"
#include "bench/common/peak_memory.h"
#include "bench/common/rounds.h"

namespace {

constexpr int kDayIndex = 42;

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc >= 3 && std::strcmp(argv[1], "--open-once") == 0) {
      const std::int64_t visible = OpenCAjusteOnce(argv[2], kDayIndex);
      std::printf("visible %lld\npeak_kib %ld\n", static_cast<long long>(visible), PeakKib());
      return 0;
    }
    const BenchTarget target = ParseBenchArguments(argc, argv, "/tmp/bench-cached-open", 1'000'000);
    const std::string location = target.Location("ajuste.fdb");
    std::printf("database %s, %lld rows\n", location.c_str(), static_cast<long long>(target.rows));
    std::fflush(stdout);
    EnsureBenchDatabase(location, target.Path("ajuste.fdb"), target.rows);

    // Firebird counts days from 17 November 1858.
    const std::int32_t firebirdDay =
        DateToDayNumber(EncodeDate(kBenchYear, kBenchMonth, kBenchDay)) -
        DateToDayNumber(EncodeDate(1858, 11, 17)) + kDayIndex;

    // Every round must show the same rows, and both sides the same number of them.
    const auto steady = [](std::int64_t& seen, std::int64_t now) {
      if (seen >= 0 && seen != now) throw std::runtime_error("the rows changed between rounds");
      seen = now;
    };
    std::int64_t visible = -1, matching = -1;
    const Comparison c =
        Alternate(kWholeRounds,
                  {"cached",
                   [&] {
                     std::int64_t v = 0;
                     const Timing t = Measure([&] { v = OpenCAjusteOnce(location, kDayIndex); });
                     steady(visible, v);
                     return t;
                   }},
                  {"bare", [&] {
                     BareReadResult b;
                     const Timing t = Measure([&] { b = BareRead(location, firebirdDay); });
                     if (b.rows != target.rows)
                       throw std::runtime_error("the bare loop missed rows");
                     steady(matching, b.matching);
                     return t;
                   }});
    if (visible != matching) {
      throw std::runtime_error("the cached open shows " + std::to_string(visible) +
                               " rows, the bare loop counts " + std::to_string(matching));
    }
    const double peak = MeasurePeakMib(location);
    std::printf("ratio %.3f peak_mib %.1f\n", c.ratio, peak);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench-cached-open: %s\n", e.what());
    return 1;
  }
}
