/*
 * Builds a throw-away database file inside a fresh temporary folder and removes the whole folder
 * when the object goes. The constructor makes the folder, then passes MadeDatabase a callback that
 * runs Create on a path it chooses. The file MadeDatabase returns is copied to test.fdb in the
 * folder. Create writes the script to a file and runs isql-fb on it.
 */
#include "tests/db/firebird/temp_database.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/support/made_database.h"

TempDatabase::TempDatabase(const std::string& script) {
  std::string pattern = (std::filesystem::temp_directory_path() / "fbdrv-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a writable
  // std::string and not a literal.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  folder_ = pattern;
  // The server process (when a test goes through it) must reach the file too.
  std::filesystem::permissions(folder_, std::filesystem::perms::all);
  path_ = folder_ + "/test.fdb";
  // A constructor that throws never runs the destructor, so the folder made above is deleted here
  // before the exception goes on.
  try {
    std::filesystem::copy_file(
        MadeDatabase("driver", script, [&](const std::string& path) { Create(path, script); }),
        path_);
  } catch (...) {
    std::filesystem::remove_all(folder_);
    throw;
  }
}

void TempDatabase::Create(const std::string& path, const std::string& script) const {
  const std::string sqlFile = folder_ + "/create.sql";
  {
    std::ofstream sql(sqlFile);
    // The script is wrapped so that one file both creates the database and commits whatever
    // statements the caller's script runs.
    sql << "create database '" << path << "' user 'SYSDBA' default character set ISO8859_1;\n"
        << script << "\ncommit;\n";
  }
  // -b stops at the first failing statement so that the exit status reports it; all output goes to
  // isql.log, and that text becomes the exception message.
  const std::string command =
      "isql-fb -q -b -i '" + sqlFile + "' > '" + folder_ + "/isql.log' 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::ifstream log(folder_ + "/isql.log");
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    throw std::runtime_error("isql-fb failed: " + text);
  }
  std::filesystem::permissions(path, std::filesystem::perms::all);
}

TempDatabase::~TempDatabase() {
  // The error_code overload keeps the destructor from throwing when the folder is already gone or
  // cannot be removed.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}
