#include "posting/posting_outcome.h"

#include <exception>

#include "errors/failure_message.h"

std::string RecordOutcome(const PostingRecorder& record, const PostingOutcome& outcome) noexcept {
  try {
    return record(outcome);
  } catch (...) {
    return FailureMessage(std::current_exception());
  }
}
