// The message of the failure a call raises, for tests that compare failure texts.
#pragma once

#include <exception>
#include <string>

inline constexpr char kNothingRaised[] = "(nothing raised)";

// The message of the `Failure` that `action` raises (any standard exception by default), or
// kNothingRaised when it returns. A failure of another type passes on, failing the test.
template <typename Failure = std::exception, typename Action>
std::string MessageOf(Action&& action) {
  try {
    action();
  } catch (const Failure& e) {
    return e.what();
  }
  return kNothingRaised;
}
