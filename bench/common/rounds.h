// Timing the rounds of a benchmark: how long a call takes on the clock and in processor time,
// and the two sides of a comparison run in alternation, summed up by their medians.
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

// Rounds of each side in a comparison. A shared machine's speed drifts over seconds, and a round
// of either side lasts about that long; fifteen keep the medians steady where nine let one slow
// stretch move them.
inline constexpr int kComparisonRounds = 15;

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Seconds `f` takes.
template <typename F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The time `f` takes, on the clock and in processor time of this process (which other programs on
// a busy machine do not inflate; a server's share is not in it). The processor time split into
// user and system time, with the page faults taken meanwhile, tells a round slowed by memory
// mapped afresh from one slowed by the work itself.
struct Timing {
  double seconds = 0;
  double cpuSeconds = 0;
  double userSeconds = 0;
  double systemSeconds = 0;
  long minorFaults = 0;
  long majorFaults = 0;
};
template <typename F>
Timing Measure(F&& f) {
  const auto cpu = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  };
  const auto usage = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u;
  };
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  const rusage before = usage();
  const double cpuStart = cpu();
  Timing t;
  t.seconds = Seconds(f);
  t.cpuSeconds = cpu() - cpuStart;
  const rusage after = usage();
  t.userSeconds = seconds(after.ru_utime) - seconds(before.ru_utime);
  t.systemSeconds = seconds(after.ru_stime) - seconds(before.ru_stime);
  t.minorFaults = after.ru_minflt - before.ru_minflt;
  t.majorFaults = after.ru_majflt - before.ru_majflt;
  return t;
}

// One side of a comparison: its name and a round of it, which answers the part it timed.
struct Side {
  const char* name;
  std::function<Timing()> round;
};

struct Comparison {
  double measuredSeconds = 0;   // median on the clock
  double yardstickSeconds = 0;  // median on the clock
  double ratio = 0;             // the measured side's median over the yardstick's, on the clock
  double cpuRatio = 0;          // the same in processor time
};

// Runs `rounds` rounds of both sides, the one going first changing every round so that neither
// always meets the caches the other left, and prints each round, the medians and the processor-time
// ratio. `measured` is compared with `yardstick`.
inline Comparison Alternate(int rounds, const Side& measured, const Side& yardstick) {
  std::vector<double> wall[2], cpu[2];
  Timing last[2];
  for (int round = 0; round < rounds; ++round) {
    for (int k = 0; k < 2; ++k) {
      const int side = (round + k) % 2;
      last[side] = (side == 0 ? measured : yardstick).round();
      wall[side].push_back(last[side].seconds);
      cpu[side].push_back(last[side].cpuSeconds);
    }
    std::printf("round %d: %s %.3f s (cpu %.3f s), %s %.3f s (cpu %.3f s)\n", round + 1,
                measured.name, wall[0].back(), cpu[0].back(), yardstick.name, wall[1].back(),
                cpu[1].back());
    for (int side = 0; side < 2; ++side) {
      std::printf("  %s: user %.3f s, system %.3f s, faults %ld minor %ld major\n",
                  side == 0 ? measured.name : yardstick.name, last[side].userSeconds,
                  last[side].systemSeconds, last[side].minorFaults, last[side].majorFaults);
    }
    std::fflush(stdout);
  }
  std::printf("median: %s %.3f s (cpu %.3f s), %s %.3f s (cpu %.3f s)\n", measured.name,
              Median(wall[0]), Median(cpu[0]), yardstick.name, Median(wall[1]), Median(cpu[1]));
  Comparison c;
  c.measuredSeconds = Median(wall[0]);
  c.yardstickSeconds = Median(wall[1]);
  c.ratio = Median(wall[0]) / Median(wall[1]);
  c.cpuRatio = Median(cpu[0]) / Median(cpu[1]);
  std::printf("cpu ratio %.3f\n", c.cpuRatio);
  return c;
}
