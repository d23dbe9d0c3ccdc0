/*
 * Opens the window's data module on a database and sets every CAjuste row's factor from newFactor
 * before any save. It counts the statements the connection traces, and Save applies the changes
 * with an error limit of 0.
 */
#include "bench/save/window_rows.h"

#include "base/currency.h"
#include "bench/common/window_data_module.h"
#include "data/client/client_dataset.h"
#include "db/sql/sql_connection.h"

WindowRows::WindowRows(const std::string& location, std::int64_t (*newFactor)(std::int32_t))
    : module_(WindowDataModule(location)) {
  module_->Talvora().SetStatementTrace(
      [this](std::string_view sql, std::span<const SQLParamValue>) {
        // Counts every traced statement and keeps the text of the first one.
        if (sent_++ == 0) first_ = std::string(sql);
      });
  TClientDataSet& rows = module_->CAjuste();
  rows.Open();
  TField& id = rows.FieldByName("AJCI_ID");
  TField& factor = rows.FieldByName("AJCI_FACTOR");
  for (rows.First(); !rows.Eof(); rows.Next()) {
    rows.Edit();
    factor.SetAsCurrency(Currency::FromRaw(newFactor(id.AsInteger())));
    rows.Post();
  }
}

WindowRows::~WindowRows() = default;

std::int64_t WindowRows::ChangedRows() const {
  return module_->CAjuste().ChangeCount();
}

std::int32_t WindowRows::Save() {
  return module_->CAjuste().ApplyUpdates(0);
}
