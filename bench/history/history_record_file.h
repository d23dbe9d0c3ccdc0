// A posting record as five years of nightly runs leave it: 50 prefixes a night, most posted with
// 3 to 10 rows of the shape the demo procedure returns, some with nothing to post, a few failed.
#pragma once

#include <cstdint>
#include <string>

// Writes a record of `lines` lines at `path` unless one of that many lines is there already, made
// by an earlier run. Throws std::runtime_error when it cannot be written.
void EnsureHistoryRecord(const std::string& path, std::int64_t lines);
