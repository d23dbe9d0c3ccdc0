// A test fixture over the test driver library: the window's connection pointed at the fake
// library, with a location, user and password typed with blanks, and the library's control
// functions.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "db/driver/dynamic_library.h"
#include "db/sql/sql_connection.h"
#include "tests/db/fake_driver/fake_driver_control.h"

class FakeDriverTest : public ::testing::Test {
 protected:
  FakeDriverTest();

  // The logged calls, one per element.
  std::vector<std::string> Log() const;
  // The logged calls beginning with `prefix`.
  std::vector<std::string> LogLines(const std::string& prefix) const;

  std::unique_ptr<DynamicLibrary> library_;
  FakeResetFn reset_ = nullptr;
  FakeFailFn fail_ = nullptr;
  FakeSetIntOptionFn setIntOption_ = nullptr;
  FakeAddColumnFn addColumn_ = nullptr;
  FakeSetRowsFn setRows_ = nullptr;
  FakeSetRowsAffectedFn setRowsAffected_ = nullptr;
  FakeQueueRowsAffectedFn queueRowsAffected_ = nullptr;
  FakeLogFn log_ = nullptr;
  TSQLConnection connection_;
};
