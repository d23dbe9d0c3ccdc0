/*
 * Builds the posting data module with default settings and no owner, and sets only its
 * connection's database and login; the caller owns it.
 */
#include "bench/common/window_data_module.h"

#include "bench/common/isc_check.h"
#include "db/sql/sql_connection.h"

std::unique_ptr<TPostingDataModule> WindowDataModule(const std::string& location) {
  auto module =
      std::make_unique<TPostingDataModule>("PostingForm", FormatSettings::Default(), nullptr);
  TSQLConnection& talvora = module->Talvora();
  talvora.Params().SetValue("Database", location);
  talvora.Params().SetValue("User_Name", kBenchUser);
  talvora.Params().SetValue("password", kBenchPassword);
  return module;
}
