/*
 * Runs one posting from the window: it times the start, posts through PostPrefix, records the
 * outcome, then either rethrows the failure or hides the banner, reports what the user must know,
 * and closes the window.
 */
#include "posting/posting_run.h"

#include "posting/posting_call.h"

void RunPosting(PostingWindow& window, UiServices& ui, TClientDataSet& postingRows,
                const FormatSettings& settings, const PostingRecorder& record) {
  const auto started = std::chrono::system_clock::now();
  window.ShowBanner(kPostingBanner);
  const PostingOutcome outcome = PostPrefix(postingRows, window.StartDate(), window.EndDate(),
                                            window.Prefix(), settings, started);
  // Recording comes before the rethrow, so a failed run is kept in the record too.
  const std::string notRecorded = RecordOutcome(record, outcome);
  // The failure itself is what the user is shown; a record that cannot keep it adds nothing.
  if (outcome.result == PostingResult::kFailed) std::rethrow_exception(outcome.failure);
  window.HideBanner();
  ui.RepaintNow();
  if (outcome.result == PostingResult::kNothing) {
    ui.ShowInformation(kNothingPosted);
  } else if (!notRecorded.empty()) {
    ui.ShowInformation(kPostedButNotRecorded + RecordNotWritten(notRecorded));
  }
  window.CloseWindow();
}
