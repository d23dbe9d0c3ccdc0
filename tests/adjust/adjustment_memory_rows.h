// The adjustment rows without a database: an in-memory dataset with the persistent fields of
// CAjuste as the window defines them, holding the rows F5 prepares.
#pragma once

#include <string>
#include <vector>

#include "tests/db/dataset/memory_dataset.h"

std::vector<TFieldDef> AdjustmentRowDefs();

struct AdjustmentRow {
  std::string rate;  // as "19" or "12.75"
  std::string factor = "0.8";
};

// Opens `data` afresh, under its settings, with the fields' titles and one row per rate, each for
// 1 to 31 October 2026.
void OpenAdjustmentRows(TMemoryDataSet& data, const std::vector<AdjustmentRow>& rows);
