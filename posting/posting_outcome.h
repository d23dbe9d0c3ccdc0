// PostingOutcome: what posting one prefix left behind, as the posting record keeps it; and the
// recorder through which a posting hands it on.
#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <string>

#include "base/date_time.h"
#include "posting/posted_rows.h"

enum class PostingResult {
  kPosted,   // the procedure returned rows: entries were written
  kNothing,  // it returned none
  kFailed,   // the call failed (connection, procedure, server)
};

struct PostingOutcome {
  std::chrono::system_clock::time_point started;  // when the run began
  std::string prefix{};                           // as sent
  TDateTime start_date = 0;
  TDateTime end_date = 0;
  PostingResult result = PostingResult::kFailed;
  std::string error{};           // kFailed: the failure's message
  PostedRows rows{};             // what the procedure returned
  std::exception_ptr failure{};  // kFailed: what was thrown, for a caller that passes it on
};

// The error of a posting that `failure` ended: that it was interrupted and by which signal, once
// a termination signal was taken (the statement was ended for it, the failure only says so);
// else the failure's message. REQUIRES: failure is not null.
std::string PostingFailure(const std::exception_ptr& failure);

// The posting record's file name, and how a message says a line could not be kept in it:
// "no se pudo escribir CONTABILIZACIONES.jsonl: " followed by `why`.
inline constexpr char kPostingRecordName[] = "CONTABILIZACIONES.jsonl";
std::string RecordNotWritten(const std::string& why);

// Keeps an outcome: answers "" when it was kept, otherwise why it could not be.
using PostingRecorder = std::function<std::string(const PostingOutcome&)>;

// `record`(outcome), never throwing: a recorder that throws answers the failure's message.
std::string RecordOutcome(const PostingRecorder& record, const PostingOutcome& outcome) noexcept;
