/*
 * Runs one posting job from start to end: it finds the installation directory, the password and
 * the server entry, connects the posting data module to the company database, then posts each
 * prefix in turn. FailureReport is the single channel for failures. It writes to the error stream
 * at once and, after SetDirectory, also appends to the installation's error log, so failures found
 * before the directory is known reach only the stream. Each prefix yields a PostingOutcome that
 * becomes a record line, is appended to the posting record and is printed. Flags gathered across
 * the prefixes then pick the exit status.
 */
#include "command/posting_command.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <vector>

#include "base/exceptions.h"
#include "base/termination_signals.h"
#include "command/password_file.h"
#include "command/rows_table.h"
#include "config/installation_dir.h"
#include "config/server_list.h"
#include "config/system_format_settings.h"
#include "data/client/client_dataset.h"
#include "datamodule/company_connection.h"
#include "datamodule/posting_data_module.h"
#include "db/sql/sql_connection.h"
#include "errors/append_file.h"
#include "errors/error_log.h"
#include "errors/failure_message.h"
#include "errors/wiring_walk.h"
#include "posting/posting_call.h"
#include "posting/posting_record.h"
#include "posting/posting_run.h"

namespace {

// Tells of failures on standard error and in the error log of the installation.
class FailureReport {
 public:
  // Holds `settings` by reference, so the settings must outlive the report, as the local in
  // RunPostingCommand does.
  FailureReport(std::ostream& err, const FormatSettings& settings, std::string user)
      : err_(err), settings_(settings), user_(std::move(user)) {}

  void SetDirectory(std::string directory) { directory_ = std::move(directory); }

  void operator()(const std::string& message) const {
    const std::string text = std::string(kCommandName) + ": " + message;
    err_ << text << "\n";
    // Before the directory is known there is no log to write to.
    if (directory_)
      AppendToFile(ErrorLogPath(*directory_), ErrorLogEntry(Now(), settings_, user_, text));
  }

 private:
  std::ostream& err_;
  const FormatSettings& settings_;
  std::string user_;
  std::optional<std::string> directory_;
};

// The entry of `servers` that `wanted` names (the first without one); none when absent.
std::optional<std::string> ChosenServer(const std::vector<std::string>& servers,
                                        const std::optional<std::string>& wanted) {
  // ChosenServer answers none both for an empty list and for a named entry that is not listed; the
  // caller tells the two apart by whether a server was asked for.
  if (!wanted) {
    if (servers.empty()) return std::nullopt;
    return servers.front();
  }
  if (std::find(servers.begin(), servers.end(), *wanted) == servers.end()) return std::nullopt;
  return wanted;
}

}  // namespace

int RunPostingCommand(const CommandOptions& options, const CommandContext& context) {
  const auto started = std::chrono::system_clock::now();
  const FormatSettings settings = ReadSystemFormatSettings();
  FailureReport fail(context.err, settings, options.user);

  std::string directory;
  try {
    // Messages diraplicacion reports on the way arrive before SetDirectory, so they go to the
    // error stream only.
    directory = diraplicacion([&fail](const std::string& text) { fail(text); });
  } catch (const Exception& e) {
    fail(e.Message());
    return kStatusUsage;
  }
  fail.SetDirectory(directory);

  const PasswordLookup password = FindPassword(options.password_file, context.password);
  if (!password.error.empty()) {
    fail(password.error);
    return kStatusUsage;
  }
  const std::vector<std::string> servers = ReadServerList(directory);
  const std::optional<std::string> server = ChosenServer(servers, options.server);
  if (!server) {
    fail(options.server ? "la entrada de servidor \"" + *options.server + "\" no está en " +
                              ServerListPath(directory)
                        : "no hay entradas de servidor en " + ServerListPath(directory));
    return kStatusUsage;
  }

  TPostingDataModule data(kCommandName, settings, nullptr);
  // A request to stop ends the posting under way, which then fails and is recorded as
  // interrupted; no further prefix is started.
  const TerminationWatch watch([&data](int) { data.Talvora().InterruptStatement(); });
  TClientDataSet& postingRows = data.CRepArticulos();
  postingRows.PacketRecords = kWiredPacketRecords;  // as the window's wiring sets it
  std::string connectFailure;
  // A connection failure does not end the run. Each prefix is still given a failed outcome
  // carrying this message, so each leaves a record line and the exit status becomes kStatusFailed.
  try {
    ConnectCompany(data.Talvora(), *server, options.company, options.user, password.password);
  } catch (...) {
    connectFailure = FailureMessage(std::current_exception());
  }

  const PostingRecordSource source{.origin = kCommandOrigin,
                                   .user = options.user,
                                   .server = *server,
                                   .company = options.company};
  bool failed = false, notRecorded = false, nothing = false;
  for (const std::string& prefix : options.prefixes) {
    // Checked before each prefix, so a signal taken during one posting lets that outcome be
    // recorded but starts no further prefix.
    if (TakenTerminationSignal()) break;
    PostingOutcome outcome;
    if (connectFailure.empty()) {
      outcome =
          PostPrefix(postingRows, options.start_date, options.end_date, prefix, settings, started);
    } else {
      outcome = {.started = started,
                 .prefix = prefix,
                 .start_date = options.start_date,
                 .end_date = options.end_date,
                 .result = PostingResult::kFailed,
                 .error = connectFailure};
    }
    const std::string line = PostingRecordLine(source, outcome);
    if (outcome.result == PostingResult::kFailed) {
      failed = true;
      fail("prefijo " + prefix + ": " + outcome.error);
    }
    nothing = nothing || outcome.result == PostingResult::kNothing;
    // A record line is appended for every outcome, failed or not.
    if (const std::string why = AppendPostingRecord(directory, line); !why.empty()) {
      notRecorded = true;
      const bool posted = outcome.result == PostingResult::kPosted;
      // kPostedButNotRecorded is added only when the posting itself succeeded, to warn that the
      // postings exist without their record line.
      fail("prefijo " + prefix + ": " + (posted ? kPostedButNotRecorded : "") +
           RecordNotWritten(why));
    }
    // In text format a failed prefix prints nothing here; it appears only through the failure
    // report.
    if (options.format == OutputFormat::kJson) {
      context.out << line;
    } else if (outcome.result == PostingResult::kPosted) {
      context.out << "Prefijo " << prefix << ":\n" << RowsTable(outcome.rows);
    } else if (outcome.result == PostingResult::kNothing) {
      context.out << "Prefijo " << prefix << ": nada que contabilizar\n";
    }
    context.out.flush();
  }
  // The order of the checks decides the status. For example, one prefix failing and another having
  // nothing to post gives kStatusFailed (3).
  if (const int signal = TakenTerminationSignal()) return TerminationStatus(signal);
  if (failed) return kStatusFailed;
  if (notRecorded) return kStatusNotRecorded;
  if (nothing) return kStatusNothing;
  return kStatusPosted;
}
