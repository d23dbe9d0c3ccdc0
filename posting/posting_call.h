// Posting one prefix: the call of the posting procedure through the cached dataset on the
// posting query (CRepArticulos), and what came back.
#pragma once

#include <string>

#include "base/format_settings.h"
#include "posting/posted_rows.h"
#include "posting/posting_outcome.h"

class TClientDataSet;

// Sets the posting statement for the period and prefix (dates written under `settings`) as the
// command text of `postingRows` and opens it, which runs the procedure; answers the rows it
// returned (the first packet). `postingRows` is left open for the caller to close. Throws what
// opening throws; `postingRows` then stays closed. A fresh open executes the new text on a
// freshly prepared statement; the procedure's work is committed by the driver as the statement
// completes, no transaction is begun here.
PostedRows CallPostingProcedure(TClientDataSet& postingRows, TDateTime startDate, TDateTime endDate,
                                const std::string& prefix, const FormatSettings& settings);

// CallPostingProcedure, then closes `postingRows`; a failure becomes the outcome (kFailed with
// its message) instead of leaving. `started` is the run's start.
PostingOutcome PostPrefix(TClientDataSet& postingRows, TDateTime startDate, TDateTime endDate,
                          const std::string& prefix, const FormatSettings& settings,
                          std::chrono::system_clock::time_point started);
