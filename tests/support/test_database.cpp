/*
 * Each TestDatabase is a copy of a cached database, made from the project's SQL scripts, placed in
 * a fresh temporary folder. Every statement and query goes through the isql-fb tool. RunIsql
 * writes the script into that folder and captures the tool's combined output and exit status;
 * Execute and Query append COMMIT and turn a failure into std::runtime_error carrying that output.
 * The cache key holds the character set, each script's text and, for demo contents, today's date.
 */
#include "tests/support/test_database.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/made_database.h"

namespace {

namespace fs = std::filesystem;

// The wait status pclose returns and everything the tool printed on stdout and stderr.
struct ToolRun {
  int status;
  std::string output;
};

// Runs the interactive SQL tool on a script file, stopping at the first failing statement.
ToolRun RunIsql(const std::string& folder, const std::string& script, const std::string& database) {
  const std::string file = folder + "/script.sql";
  std::ofstream(file, std::ios::binary) << script;
  std::string command = "isql-fb -q -b -ch UTF8 -user SYSDBA -i '" + file + "'";
  // With no database argument the script must name its own, as the CREATE DATABASE script does.
  if (!database.empty()) command += " '" + database + "'";
  // Stderr joins the pipe so the server's error text reaches the thrown message.
  command += " 2>&1";
  ToolRun run{0, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot start isql-fb");
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  run.status = pclose(pipe);
  fs::remove(file);
  return run;
}

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Today in the local time zone, as the embedded engine's CURRENT_DATE has it.
std::string LocalDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// Strips spaces, tabs and carriage returns at both ends; " 19.0000\r" gives "19.0000", and a line
// of only those becomes empty.
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The database made from the scripts for `contents` and `charSet` (the tool's script file
// written in `scratch`).
std::string MadeFromScripts(TestDatabase::Contents contents, const std::string& charSet,
                            const std::string& scratch) {
  using Contents = TestDatabase::Contents;
  const std::string sql = TALVORA_SQL_DIR;
  std::vector<std::string> scripts = {sql + "/schema.sql", sql + "/procedure.sql"};
  if (contents == Contents::kDemo) scripts.push_back(sql + "/demo_data.sql");
  // The demo sales run up to the day they are made: another day, another database.
  std::string key = charSet;
  for (const std::string& script : scripts) key += "\n" + FileText(script);
  if (contents == Contents::kDemo) key += "\n" + LocalDate();
  return MadeDatabase(
      (contents == Contents::kDemo ? "demo-" : "schema-") + charSet, key,
      [&](const std::string& path) {
        // Scripts run in order through INPUT: schema, procedure, then demo data for kDemo.
        std::string script = "CREATE DATABASE '" + path +
                             "' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET " + charSet +
                             ";\n";
        for (const std::string& input : scripts) {
          script += "INPUT '" + input + "';\n";
        }
        const ToolRun run = RunIsql(scratch, script, "");
        if (run.status != 0) {
          throw std::runtime_error("cannot create the test database: " + run.output);
        }
      });
}

}  // namespace

TestDatabase::TestDatabase(Contents contents, const std::string& charSet) {
  // mkdtemp rewrites the X's in place, leaving the created folder's name in the array.
  char pattern[] = "/tmp/talvora-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  folder_ = pattern;
  fs::create_directories(folder_ + "/datos/01");
  path_ = folder_ + "/datos/01/talvora.fdb";
  // A throwing constructor runs no destructor, so the fresh folder is removed here before the
  // error propagates.
  try {
    fs::copy_file(MadeFromScripts(contents, charSet, folder_), path_);
  } catch (...) {
    fs::remove_all(folder_);
    throw;
  }
}

TestDatabase::~TestDatabase() {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void TestDatabase::Execute(const std::string& statements) const {
  const ToolRun run = RunIsql(folder_, statements + "\nCOMMIT;\n", path_);
  if (run.status != 0) throw std::runtime_error("statements failed: " + run.output);
}

std::vector<std::string> TestDatabase::Query(const std::string& select) const {
  // HEADING OFF keeps column titles out, so each non-blank output line is one row.
  const ToolRun run = RunIsql(folder_, "SET HEADING OFF;\n" + select + ";\nCOMMIT;\n", path_);
  if (run.status != 0) throw std::runtime_error("query failed: " + run.output);
  std::vector<std::string> rows;
  size_t start = 0;
  // Splits on newlines, the last piece possibly without one, and skips blank lines.
  while (start < run.output.size()) {
    size_t end = run.output.find('\n', start);
    if (end == std::string::npos) end = run.output.size();
    const std::string line = Trim(run.output.substr(start, end - start));
    if (!line.empty()) rows.push_back(line);
    start = end + 1;
  }
  return rows;
}

std::string TestDatabase::QueryOne(const std::string& select) const {
  const std::vector<std::string> rows = Query(select);
  // A COUNT printing one line gives "0"; three printed lines give "<3 rows>", which matches no
  // value.
  return rows.size() == 1 ? rows[0] : "<" + std::to_string(rows.size()) + " rows>";
}

void TestDatabase::FillAjusteCierre(int rows) const {
  Execute(
      "SET TERM ^ ;\n"
      "EXECUTE BLOCK AS\n"
      "  DECLARE I INTEGER = 0;\n"
      "  DECLARE BASE INTEGER;\n"
      "BEGIN\n"
      "  BASE = COALESCE((SELECT MAX(AJCI_ID) FROM AJUSTE_CIERRE), 0);\n"
      "  WHILE (I < " +
      std::to_string(rows) +
      ") DO\n"
      "  BEGIN\n"
      "    I = I + 1;\n"
      "    INSERT INTO AJUSTE_CIERRE VALUES (:BASE + :I,\n"
      "      DATE '2026-01-01' + MOD(:I, 365), DATE '2026-01-01' + MOD(:I, 365) + 30,\n"
      "      DECODE(MOD(:I, 3), 0, 19, 1, 5, 0), 0.5 + MOD(:I, 5001) / 10000.0);\n"
      "  END\n"
      "END^\n"
      "SET TERM ; ^");
}

std::string test_server::Location(const std::string& path) {
  return std::string(kHost) + "/" + kPort + ":" + path;
}
