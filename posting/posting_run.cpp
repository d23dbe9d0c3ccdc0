#include "posting/posting_run.h"

#include <exception>

#include "data/client/client_dataset.h"
#include "posting/posting_call.h"

void RunPosting(PostingWindow& window, UiServices& ui, TClientDataSet& postingRows,
                const FormatSettings& settings, const PostingRecorder& record) {
  PostingOutcome outcome{.started = std::chrono::system_clock::now()};
  window.ShowBanner(kPostingBanner);
  outcome.prefix = window.Prefix();
  outcome.start_date = window.StartDate();
  outcome.end_date = window.EndDate();
  try {
    outcome.rows = CallPostingProcedure(postingRows, outcome.start_date, outcome.end_date,
                                        outcome.prefix, settings);
  } catch (...) {
    outcome.error = PostingFailure(std::current_exception());
    // The failure itself is what the user is shown; a record that cannot keep it adds nothing.
    RecordOutcome(record, outcome);
    throw;
  }
  // Only whether rows came back counts: the procedure returns one per journal entry written.
  outcome.result = outcome.rows.empty() ? PostingResult::kNothing : PostingResult::kPosted;
  const std::string notRecorded = RecordOutcome(record, outcome);
  window.HideBanner();
  ui.RepaintNow();
  if (outcome.result == PostingResult::kNothing) {
    ui.ShowInformation(kNothingPosted);
  } else if (!notRecorded.empty()) {
    ui.ShowInformation(kPostingNotRecorded + notRecorded);
  }
  postingRows.Close();
  window.CloseWindow();
}
