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
// stretch move them, as long as the two sides take turns within a round (AlternateSteps).
inline constexpr int kComparisonRounds = 15;
// Rounds of a comparison whose sides cannot take turns within a round: each round then lands
// whole on a fast or a slow moment, a tenth either way, and only more rounds steady the medians.
// A round of two seconds (an open of a million rows) needs about twice as many as above; one of a
// tenth of a second (a save of 10,000 rows) three times as many, which still take less time.
inline constexpr int kWholeRounds = 25;
inline constexpr int kShortWholeRounds = 45;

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

  Timing& operator+=(const Timing& other) {
    seconds += other.seconds;
    cpuSeconds += other.cpuSeconds;
    userSeconds += other.userSeconds;
    systemSeconds += other.systemSeconds;
    minorFaults += other.minorFaults;
    majorFaults += other.majorFaults;
    return *this;
  }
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

// Prints a round of both sides, side 0 the measured one, side 1 the yardstick.
inline void PrintRound(int round, const Timing (&round_timings)[2], const char* const (&names)[2]) {
  std::printf("round %d: %s %.3f s (cpu %.3f s), %s %.3f s (cpu %.3f s)\n", round + 1, names[0],
              round_timings[0].seconds, round_timings[0].cpuSeconds, names[1],
              round_timings[1].seconds, round_timings[1].cpuSeconds);
  for (int side = 0; side < 2; ++side) {
    const Timing& t = round_timings[side];
    std::printf("  %s: user %.3f s, system %.3f s, faults %ld minor %ld major\n", names[side],
                t.userSeconds, t.systemSeconds, t.minorFaults, t.majorFaults);
  }
  std::fflush(stdout);
}

// Prints the medians of both sides' rounds and the processor-time ratio, and answers them.
inline Comparison Summarize(const std::vector<Timing> (&timings)[2],
                            const char* const (&names)[2]) {
  std::vector<double> wall[2], cpu[2];
  for (int side = 0; side < 2; ++side) {
    for (const Timing& t : timings[side]) {
      wall[side].push_back(t.seconds);
      cpu[side].push_back(t.cpuSeconds);
    }
  }
  std::printf("median: %s %.3f s (cpu %.3f s), %s %.3f s (cpu %.3f s)\n", names[0], Median(wall[0]),
              Median(cpu[0]), names[1], Median(wall[1]), Median(cpu[1]));
  Comparison c;
  c.measuredSeconds = Median(wall[0]);
  c.yardstickSeconds = Median(wall[1]);
  c.ratio = c.measuredSeconds / c.yardstickSeconds;
  c.cpuRatio = Median(cpu[0]) / Median(cpu[1]);
  std::printf("cpu ratio %.3f\n", c.cpuRatio);
  return c;
}

// Runs `rounds` rounds of both sides, the one going first changing every round so that neither
// always meets the caches the other left, and prints them. `measured` is compared with
// `yardstick`.
inline Comparison Alternate(int rounds, const Side& measured, const Side& yardstick) {
  const char* const names[2] = {measured.name, yardstick.name};
  std::vector<Timing> timings[2];
  for (int round = 0; round < rounds; ++round) {
    Timing now[2];
    for (int k = 0; k < 2; ++k) {
      const int side = (round + k) % 2;
      now[side] = (side == 0 ? measured : yardstick).round();
    }
    PrintRound(round, now, names);
    for (int side = 0; side < 2; ++side) timings[side].push_back(now[side]);
  }
  return Summarize(timings, names);
}

// One side of a comparison whose round is done in many short steps: `start` begins a round,
// `step` does the next part of it and answers whether more is left, `finish` ends it.
struct SteppedSide {
  const char* name;
  std::function<void()> start;
  std::function<bool()> step;
  std::function<void()> finish;
};

// Like Alternate, but within a round the two sides take turns step by step, each step timed, so
// that both meet the same moments of a shared machine: over a round of seconds its speed swings
// by a tenth and more, which otherwise lands on whichever side ran then. A side's round is the sum
// of its steps, its start and its finish; the work of a round is the same as done in one piece.
inline Comparison AlternateSteps(int rounds, const SteppedSide& measured,
                                 const SteppedSide& yardstick) {
  const SteppedSide* sides[2] = {&measured, &yardstick};
  const char* const names[2] = {measured.name, yardstick.name};
  std::vector<Timing> timings[2];
  for (int round = 0; round < rounds; ++round) {
    Timing total[2];
    bool more[2] = {true, true};
    const int order[2] = {round % 2, 1 - round % 2};
    for (const int side : order) total[side] += Measure(sides[side]->start);
    while (more[0] || more[1]) {
      for (const int side : order) {
        if (more[side]) total[side] += Measure([&] { more[side] = sides[side]->step(); });
      }
    }
    for (const int side : order) total[side] += Measure(sides[side]->finish);
    PrintRound(round, total, names);
    for (int side = 0; side < 2; ++side) timings[side].push_back(total[side]);
  }
  return Summarize(timings, names);
}
