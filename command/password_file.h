// The password of the command: the first line of a file that only its owner may read, or the
// environment variable CONTABILIZA_CLAVE. Never from the command line, where every user sees it
// in the process list.
#pragma once

#include <optional>
#include <string>

struct PasswordLookup {
  std::string password{};  // when found
  std::string error{};     // when not: why, in Spanish
};

// The first line of the file at `path` (without its line end, CR LF or LF). Refused, with the
// reason, when the file cannot be read, is not a regular file, its group or others may read it,
// or the line is empty.
PasswordLookup ReadPasswordFile(const std::string& path);

// ReadPasswordFile(*passwordFile) when a file is given; else `environment` (the value of
// CONTABILIZA_CLAVE, none when unset), refused when absent or empty.
PasswordLookup FindPassword(const std::optional<std::string>& passwordFile,
                            const std::optional<std::string>& environment);
