#include "base/termination_signals.h"

#include <atomic>
#include <csignal>

std::string InterruptionMessage(int signal) {
  std::string name;
  switch (signal) {
    case SIGTERM:
      name = "SIGTERM";
      break;
    case SIGINT:
      name = "SIGINT";
      break;
#if defined(SIGHUP)
    case SIGHUP:
      name = "SIGHUP";
      break;
#endif
    default:
      name = std::to_string(signal);
      break;
  }
  return "interrumpido por la señal " + name;
}

#if defined(_WIN32)

// Windows ends a desktop program by closing its window, which the toolkit delivers as a close
// event; there are no termination signals to wait for.
void BlockTerminationSignals() {}
int TakenTerminationSignal() {
  return 0;
}
TerminationWatch::TerminationWatch(std::function<void(int)>) {}
TerminationWatch::~TerminationWatch() = default;

#else

#include <pthread.h>

#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

namespace {

sigset_t TerminationSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

std::atomic<int> taken_signal{0};

// The watch's handler while it lives. The mutex keeps what the handler reaches alive while it
// runs: the watch's destructor waits for it. Both are never destroyed, as the threads that reach
// them may still run while the program ends.
struct WatchState {
  std::mutex mutex;
  std::function<void(int)> handler;
};
WatchState& Watch() {
  static auto* const state = new WatchState;
  return *state;
}

void WaitAndEnd() {
  const sigset_t set = TerminationSet();
  int signal = 0;
  while (sigwait(&set, &signal) != 0) {
  }
  taken_signal = signal;
  {
    const std::lock_guard<std::mutex> lock(Watch().mutex);
    if (!Watch().handler) std::_Exit(TerminationStatus(signal));
  }
  // Apart, so that a handler that blocks cannot hold the end.
  std::thread([signal] {
    const std::lock_guard<std::mutex> lock(Watch().mutex);
    if (Watch().handler) Watch().handler(signal);
  }).detach();
  std::this_thread::sleep_for(kTerminationGracePeriod);
  std::_Exit(TerminationStatus(signal));
}

}  // namespace

void BlockTerminationSignals() {
  const sigset_t set = TerminationSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int TakenTerminationSignal() {
  return taken_signal;
}

TerminationWatch::TerminationWatch(std::function<void(int)> onSignal) {
  {
    const std::lock_guard<std::mutex> lock(Watch().mutex);
    Watch().handler = std::move(onSignal);
  }
  // Detached: it spends its life in sigwait and never touches anything the program tears down
  // on a normal exit.
  std::thread(WaitAndEnd).detach();
}

TerminationWatch::~TerminationWatch() {
  const std::lock_guard<std::mutex> lock(Watch().mutex);
  Watch().handler = nullptr;
}

#endif
