// Where a benchmark's databases are and how they are reached: embedded files in a folder of
// their own, or the same through a Firebird server on loopback, from the command line
//
//   bench-x [--server[=HOST/PORT]] [folder] [rows]
//
// `--server` alone means scripts/fbserver.sh's default server, 127.0.0.1/3051.
#pragma once

#include <cstdint>
#include <string>

struct BenchTarget {
  std::string folder;
  std::int64_t rows = 0;
  std::string server;  // "host/port", empty for embedded files

  // The file `name` in the folder; files read through a server have names of their own, so that
  // the embedded engine and the server never open the same one.
  std::string Path(const std::string& name) const;
  // How the client library reaches that file: the path, or "host/port:path".
  std::string Location(const std::string& name) const;
};

// Reads the arguments after the program's name. Throws std::invalid_argument on a bad one.
BenchTarget ParseBenchArguments(int argc, char** argv, const std::string& defaultFolder,
                                std::int64_t defaultRows);
