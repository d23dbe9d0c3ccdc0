// The command line of contabiliza-contado-contabilizar: its options, read without touching
// anything else, so that a usage error is found before anything is opened or posted.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/date_time.h"

enum class OutputFormat { kText, kJson };

struct CommandOptions {
  std::string company;
  std::string user;
  std::optional<std::string> password_file;  // none: the password is in CONTABILIZA_CLAVE
  std::vector<std::string> prefixes;         // in the order given, at least one
  std::optional<std::string> server;         // none: the first entry of the server list
  TDateTime start_date = 0;
  TDateTime end_date = 0;
  OutputFormat format = OutputFormat::kText;
};

struct CommandLine {
  enum class Action { kPost, kHelp, kVersion, kUsageError };
  Action action = Action::kUsageError;
  CommandOptions options{};  // kPost
  std::string error{};       // kUsageError: what is wrong, in Spanish
};

// Reads `args` (without the program name). Options take their value as the next argument or
// after "=" ("--prefijo CAJ1", "--prefijo=CAJ1"); --help and --version win over everything else.
// Dates are AAAA-MM-DD, "hoy" (`today`) or "ayer" (the day before `today`); both default to
// `today`. --compania, --usuario and --prefijo are required; a prefix may be neither empty nor
// given twice, and --desde may not come after --hasta.
CommandLine ParseCommandLine(const std::vector<std::string>& args, TDateTime today);

// A date argument: AAAA-MM-DD (a real calendar date), "hoy" or "ayer". Empty when it is none.
std::optional<TDateTime> ParseCommandDate(const std::string& text, TDateTime today);
