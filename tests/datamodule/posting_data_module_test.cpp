// The window's data module as built from its definition: what ties each chain together, so
// that every cached dataset reaches Talvora through its own provider, and what the error
// handling relies on. Whether the chains really read and write the company
// tables is shown on real databases by the window's chain tests.
#include "datamodule/posting_data_module.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/client/client_dataset.h"
#include "data/provider/dataset_provider.h"
#include "db/sql/sql_connection.h"
#include "db/sql/sql_dataset.h"

namespace {

TEST(PostingDataModuleTest, EveryCachedDatasetReachesTalvoraThroughAProviderCreatedBeforeIt) {
  TPostingDataModule module("PostingForm", FormatSettings::Default(), nullptr);
  TComponent& owner = module.Components();
  EXPECT_EQ(owner.Name(), "PostingForm");
  ASSERT_GT(owner.ComponentCount(), 0);
  EXPECT_EQ(owner.Components(0), &module.Talvora());

  std::set<std::string> seen;
  int cached_datasets = 0;
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    TComponent& c = *owner.Components(i);
    SCOPED_TRACE(c.Name());
    EXPECT_TRUE(seen.insert(c.Name()).second) << "two components share a name";
    EXPECT_EQ(c.ComponentCount(), 0) << "the wiring walk would pass over its owner";
    auto* cached = dynamic_cast<TClientDataSet*>(&c);
    if (!cached) continue;
    ++cached_datasets;
    EXPECT_FALSE(cached->Active());
    auto* provider = dynamic_cast<TDataSetProvider*>(owner.FindComponent(cached->ProviderName));
    ASSERT_NE(provider, nullptr);
    EXPECT_TRUE(seen.count(provider->Name()));
    auto* sql = dynamic_cast<TCustomSQLDataSet*>(provider->DataSet());
    ASSERT_NE(sql, nullptr);
    EXPECT_EQ(sql->SQLConnection(), &module.Talvora());
    EXPECT_TRUE(seen.count(sql->Name()));
    // A command text reaches the SQL dataset only through a provider that accepts one.
    const bool sends_text = cached == &module.CRepArticulos() || !cached->CommandText().empty();
    if (sends_text) {
      EXPECT_NE(provider->Options() & poAllowCommandText, 0u);
    }
  }
  EXPECT_EQ(cached_datasets, 4);
}

TEST(PostingDataModuleTest, TheConnectionShowsTheWaitCursorWhileItLoadsAndFails) {
  std::string busy;
  TPostingDataModule module("PostingForm", FormatSettings::Default(),
                            [&busy](bool on) { busy += on ? "+" : "-"; });
  module.Talvora().LibraryName = "no-such-driver.so";
  EXPECT_ANY_THROW(module.Talvora().Open());
  EXPECT_EQ(busy, "+-");
}

}  // namespace
