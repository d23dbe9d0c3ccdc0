/*
 * Builds the error texts a posting reports: a termination signal that was taken outranks the
 * failure's own message, and RecordOutcome turns a recorder's exception into its message so that
 * recording never throws.
 */
#include "posting/posting_outcome.h"

#include <exception>

#include "base/termination_signals.h"
#include "errors/failure_message.h"

std::string PostingFailure(const std::exception_ptr& failure) {
  if (const int signal = TakenTerminationSignal()) return InterruptionMessage(signal);
  return FailureMessage(failure);
}

std::string RecordOutcome(const PostingRecorder& record, const PostingOutcome& outcome) noexcept {
  try {
    return record(outcome);
  } catch (...) {
    return FailureMessage(std::current_exception());
  }
}

std::string RecordNotWritten(const std::string& why) {
  return std::string("no se pudo escribir ") + kPostingRecordName + ": " + why;
}
