// The measured path of the cached-open benchmark: the window's data module on the benchmark
// database, CAjuste filtered to one start date as the adjustment editor filters it and opened,
// the visible rows walked, and everything closed again.
#pragma once

#include <cstdint>
#include <string>

// Opens CAjuste over the database at `location` filtered to the day `dayIndex` after the first
// start date of the rows; answers the visible rows. Throws on failure.
std::int64_t OpenCAjusteOnce(const std::string& location, int dayIndex);
