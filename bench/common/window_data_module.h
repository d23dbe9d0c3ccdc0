// The window's data module (Talvora and its chains, built from the window's definition) on a
// benchmark database, its connection given the location and login as the window gives them when
// the user leaves the company field, so that the benchmarks measure the very chains the window
// runs.
#pragma once

#include <memory>
#include <string>

#include "datamodule/posting_data_module.h"

// Nothing is open yet; the first dataset opened connects.
std::unique_ptr<TPostingDataModule> WindowDataModule(const std::string& location);
