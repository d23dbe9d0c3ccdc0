// The work of contabiliza-contado-contabilizar once its command line is read: find the
// installation, the password and the server entry, connect to the company's database as the
// window does, post each prefix in turn, and keep each outcome in the posting record.
//
// A failure of one prefix does not stop the next. Failures go to `err` and to the error log
// ERRORES.TXT, in the log's own line format with the database user.
//
// A termination signal stops it: the posting under way is ended with nothing of it committed and
// recorded as interrupted, and no further prefix is started. REQUIRES:
// BlockTerminationSignals() was called.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "command/command_line.h"

// Exit statuses, the first that applies, in this order. Stopped by a termination signal, the
// command ends with TerminationStatus(signal) instead (143 for SIGTERM, 130 for SIGINT).
enum CommandStatus : int {
  kStatusUsage = 2,        // a usage error, an unreadable or too open password file, an unknown
                           // server entry: before anything is posted
  kStatusFailed = 3,       // posting some prefix failed (connection, procedure, server)
  kStatusNotRecorded = 4,  // everything was posted, but a record line could not be written
  kStatusNothing = 1,      // some prefix had nothing to post
  kStatusPosted = 0,
};

inline constexpr char kCommandName[] = "contabiliza-contado-contabilizar";

struct CommandContext {
  std::optional<std::string> password;  // the value of CONTABILIZA_CLAVE, none when unset
  std::ostream& out;                    // per prefix: the table, or the record line
  std::ostream& err;                    // failures
};

// Runs the posting of `options`; answers the exit status.
int RunPostingCommand(const CommandOptions& options, const CommandContext& context);
