// The printed report of one posting run: the installation, company, server, prefix, period, who
// ran it, when and from where, its result, the rows the procedure returned with their totals, and
// a failed run's error, as one document; the print dialog (which also prints to a PDF file) is
// its destination, QTextDocument::print does the pages.
#pragma once

#include <QString>
#include <memory>

#include "base/format_settings.h"
#include "history/posting_history.h"
#include "history/run_rows.h"

class QTextDocument;

// REQUIRES: `run` is a run, not an unreadable line.
std::unique_ptr<QTextDocument> PostingReport(const QString& installation, const HistoryRun& run,
                                             const RunRows& rows, const FormatSettings& fs);
