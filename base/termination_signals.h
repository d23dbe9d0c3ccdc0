// Taking the termination signals ourselves: SIGTERM (a service stopped, a shutdown), SIGINT
// (Ctrl+C) and SIGHUP (a logout, a closed terminal), whatever the program is doing at that
// moment.
//
// The signals are blocked in every thread and taken by one thread of our own that waits for
// them, so no library that installs handlers of its own (the Firebird client and its embedded
// engine do, and would drop every connection) can swallow them or act on them from an arbitrary
// thread behind the program's back. On a signal the program is told, on a thread of its own so
// that what it does may block, and the process ends with status 128 + the signal: when the
// program ends by itself, or after a grace period at the latest, whatever it is doing then.
#pragma once

#include <chrono>
#include <functional>
#include <string>

// How long after a signal the program may take to end by itself.
inline constexpr std::chrono::milliseconds kTerminationGracePeriod{1500};

// Blocks the termination signals in the calling thread and so in every thread started after it.
// REQUIRES: called first in main, before any other thread exists.
void BlockTerminationSignals();

// The termination signal taken so far, 0 while none. Any thread may ask.
int TakenTerminationSignal();

// The exit status after `signal`: 128 + its number (143 for SIGTERM, 130 for SIGINT).
constexpr int TerminationStatus(int signal) {
  return 128 + signal;
}

// What was interrupted by `signal` is told with this text: "interrumpido por la señal SIGTERM".
std::string InterruptionMessage(int signal);

// Waits for the termination signals for its lifetime. On the first, `onSignal`(signal) runs on a
// thread of its own, and the process ends with TerminationStatus(signal) after the grace period
// unless it ended before. Without a watch a signal ends the process at once. REQUIRES:
// BlockTerminationSignals() was called; one watch at a time.
class TerminationWatch {
 public:
  explicit TerminationWatch(std::function<void(int signal)> onSignal);
  // Waits for an `onSignal` that is running.
  ~TerminationWatch();

  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;
};
