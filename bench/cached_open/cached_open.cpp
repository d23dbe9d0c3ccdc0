/*
 * Each call builds a fresh data module, so every open connects anew. It filters CAjuste on date
 * text formatted by the dataset's own settings, opens it, counts the rows from First to Eof and
 * closes.
 */
#include "bench/cached_open/cached_open.h"

#include "base/text.h"
#include "bench/common/bench_database.h"
#include "bench/common/window_data_module.h"
#include "data/client/client_dataset.h"

std::int64_t OpenCAjusteOnce(const std::string& location, int dayIndex) {
  const auto module = WindowDataModule(location);
  TClientDataSet& cAjuste = module->CAjuste();
  const TDateTime day = EncodeDate(kBenchYear, kBenchMonth, kBenchDay) + dayIndex;
  cAjuste.SetFilter("AJCI_FECINI = " + QuotedStr(DateToStr(day, cAjuste.Settings)));
  cAjuste.SetFiltered(true);
  cAjuste.Open();
  std::int64_t visible = 0;
  for (cAjuste.First(); !cAjuste.Eof(); cAjuste.Next()) ++visible;
  cAjuste.Close();
  return visible;
}
