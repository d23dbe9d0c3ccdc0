/*
 * Test fixture over the fake driver library. It loads the library by path and resolves its control
 * functions. It resets the library and turns on transaction support before each test. It then sets
 * the connection up as the application does, with parameter values padded with blanks. Log and
 * LogLines read the library's record of driver calls so that tests can compare call sequences.
 */
#include "tests/db/sql/fake_driver_fixture.h"

#include <sstream>

#include "base/exceptions.h"
#include "datamodule/talvora_connection.h"

FakeDriverTest::FakeDriverTest() {
  library_ = DynamicLibrary::Load(FAKE_DRIVER_PATH);
  // The library path is fixed at build time, so a failure here stops the fixture before any test
  // body runs.
  if (!library_) throw std::runtime_error("test driver library not found: " FAKE_DRIVER_PATH);
  reset_ = reinterpret_cast<FakeResetFn>(library_->Symbol("fake_reset"));
  fail_ = reinterpret_cast<FakeFailFn>(library_->Symbol("fake_fail"));
  setIntOption_ = reinterpret_cast<FakeSetIntOptionFn>(library_->Symbol("fake_set_int_option"));
  addColumn_ = reinterpret_cast<FakeAddColumnFn>(library_->Symbol("fake_add_column"));
  setRows_ = reinterpret_cast<FakeSetRowsFn>(library_->Symbol("fake_set_rows"));
  setRowsAffected_ =
      reinterpret_cast<FakeSetRowsAffectedFn>(library_->Symbol("fake_set_rows_affected"));
  queueRowsAffected_ =
      reinterpret_cast<FakeQueueRowsAffectedFn>(library_->Symbol("fake_queue_rows_affected"));
  log_ = reinterpret_cast<FakeLogFn>(library_->Symbol("fake_log"));
  // Resetting first means that each test starts from the library's initial settings, whatever an
  // earlier test armed.
  reset_();
  // Transactions supported, one at a time.
  setIntOption_(MetaDataOption::SupportsTransaction, 1);

  SetUpAsTalvora(connection_);
  connection_.LibraryName = FAKE_DRIVER_PATH;
  // The blanks are deliberate: the connect test expects the location trimmed and the user and
  // password passed on exactly as typed.
  connection_.Params().SetValue("Database", " /srv/erp/datos/01/talvora.fdb ");
  connection_.Params().SetValue("User_Name", " sysdba");
  connection_.Params().SetValue("password", " typed ");
}

std::vector<std::string> FakeDriverTest::Log() const {
  std::vector<std::string> lines;
  // log_ returns one newline-separated text, which is split so that tests can compare lists of
  // calls.
  std::istringstream in(log_());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> FakeDriverTest::LogLines(const std::string& prefix) const {
  std::vector<std::string> lines;
  for (const std::string& line : Log())
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}
