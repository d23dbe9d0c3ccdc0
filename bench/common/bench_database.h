// The benchmarks' database: a Firebird file with an AJUSTE_CIERRE of a given number of rows, made
// once (embedded or through a server) and reused by later runs.
#pragma once

#include <cstdint>
#include <string>

// First day of the rows' start dates; the rows cycle over kBenchDays consecutive days.
inline constexpr int kBenchYear = 2023, kBenchMonth = 1, kBenchDay = 1;
inline constexpr int kBenchDays = 1000;

// Creates the database file `path`, reached as `location` (the path itself, or through a server),
// with `rows` rows unless it already holds that many; folders included. Throws
// std::runtime_error with the client library's text on failure.
void EnsureBenchDatabase(const std::string& location, const std::string& path, std::int64_t rows);
