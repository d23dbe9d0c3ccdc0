// The history of postings: the runs that the posting record CONTABILIZACIONES.jsonl holds, one
// per line, read for a person to look through.
//
// Each line's summary (when, who, where, which prefix and period, the result, how many rows) is
// read once; its rows, most of its bytes, are only counted and stay in the file until a run is
// selected (run_rows.h reads them from the line's place). A line that is not a JSON object, or
// whose keys are missing or of the wrong type, becomes an unreadable entry with its line number
// and the reason; it never stops the lines after it. The record is only ever read.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "base/date_time.h"

enum class RunResult : std::uint8_t { kPosted, kNothing, kFailed, kUnreadable };

struct HistoryRun {
  std::int64_t offset = 0;  // where the line starts in the record
  std::int32_t length = 0;  // of the line, "\n" not counted
  std::int32_t line = 0;    // the line's number, from 1
  RunResult result = RunResult::kUnreadable;
  std::int32_t row_count = 0;
  std::int32_t utc_offset_minutes = 0;  // of the run's clock
  TDateTime started = 0;                // the run's start on its own clock, as written
  TDateTime from = 0;                   // desde
  TDateTime to = 0;                     // hasta
  QString origin;                       // "ventana" or "comando"
  QString user;
  QString server;
  QString company;
  QString prefix;
  QString message;  // a failed run's error; why an unreadable line could not be read

  // The start on a common clock, for ordering runs made under different offsets.
  TDateTime StartedUtc() const { return started - utc_offset_minutes / (24.0 * 60.0); }
};

struct PostingHistory {
  enum class State { kRead, kAbsent, kUnreadable };
  State state = State::kAbsent;
  QString path;     // the record read
  QString problem;  // kUnreadable: the system's reason
  // Newest first; unreadable lines after the runs, in the record's order.
  std::vector<HistoryRun> runs;
};

// The record at `path`. An absent file is an empty history of state kAbsent; one that cannot be
// opened or read, kUnreadable (with what was read until then).
PostingHistory ReadPostingHistory(const QString& path);

// The summary of one record line numbered `number`; an entry of result kUnreadable when the line
// is not one. `offset` and `length` are left to the caller.
HistoryRun ReadHistoryRun(QByteArrayView line, int number);
