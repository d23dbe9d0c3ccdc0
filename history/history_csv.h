// The history as CSV files a spreadsheet opens correctly under the user's regional settings:
// UTF-8 with a byte order mark (without it some spreadsheets read the text in a legacy code
// page), ";" between fields where the decimal separator is "," (else ","), decimals with the
// regional separator, dates and times in ISO form (2026-10-01, 2026-10-01 08:30:00), which every
// spreadsheet reads as dates whatever its settings. Fields holding the separator, a quote or a
// line break are quoted.
#pragma once

#include <QString>
#include <vector>

#include "base/format_settings.h"
#include "history/posting_history.h"
#include "history/run_rows.h"

// One line per run, with a heading line: the columns of the history's list.
QString RunsCsv(const std::vector<const HistoryRun*>& runs, const FormatSettings& fs);

// The rows with a heading line of the column names, and a last line "Total" with the totals
// when some column has one.
QString RowsCsv(const RunRows& rows, const FormatSettings& fs);

// Writes `text` to `path` (replacing the file); "" when written, else the reason.
QString WriteCsvFile(const QString& path, const QString& text);
