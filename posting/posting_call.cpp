/*
 * Runs the posting procedure for one prefix by replacing the dataset's command text and opening
 * it, then reads the rows that came back. PostPrefix wraps that call so that success and failure
 * both return as a PostingOutcome instead of an exception.
 */
#include "posting/posting_call.h"

#include <exception>

#include "data/client/client_dataset.h"
#include "posting/posting_statement.h"

PostedRows CallPostingProcedure(TClientDataSet& postingRows, TDateTime startDate, TDateTime endDate,
                                const std::string& prefix, const FormatSettings& settings) {
  const std::string statement = PostingStatement(startDate, endDate, prefix, settings);
  // Closing first drops any result still open from an earlier prefix before the new text is set.
  postingRows.Close();
  postingRows.SetCommandText(statement);
  postingRows.Open();
  return ReadPostedRows(postingRows);
}

PostingOutcome PostPrefix(TClientDataSet& postingRows, TDateTime startDate, TDateTime endDate,
                          const std::string& prefix, const FormatSettings& settings,
                          std::chrono::system_clock::time_point started) {
  PostingOutcome outcome{
      .started = started, .prefix = prefix, .start_date = startDate, .end_date = endDate};
  try {
    outcome.rows = CallPostingProcedure(postingRows, startDate, endDate, prefix, settings);
    outcome.result = outcome.rows.empty() ? PostingResult::kNothing : PostingResult::kPosted;
    postingRows.Close();
  } catch (...) {
    outcome.result = PostingResult::kFailed;
    outcome.failure = std::current_exception();
    outcome.error = PostingFailure(outcome.failure);
    // Rows already read when only the Close failed are dropped, so a failed outcome carries none.
    outcome.rows = {};
    try {
      postingRows.Close();
    } catch (...) {
      // Already closed by the failure, or the connection is gone: nothing is left open.
    }
  }
  return outcome;
}
