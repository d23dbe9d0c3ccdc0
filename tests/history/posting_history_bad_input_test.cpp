// What the history makes of a record people may have edited or a disk cut short: each bad line
// is an unreadable entry with its number and reason and the lines around it still read; an
// absent or unreadable record says which.
#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>
#include <fstream>

#include "history/history_model.h"
#include "history/posting_history.h"
#include "history/run_rows.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr char kGood[] =
    R"({"compania":"01","desde":"2026-10-01","fecha":"2026-10-02T08:00:00-05:00","filas":[{"A":1}],)"
    R"("hasta":"2026-10-01","origen":"comando","prefijo":"CAJ1","resultado":"contabilizado",)"
    R"("servidor":"s","usuario":"SYSDBA"})";

// The good line with `from` replaced by `to`.
std::string Edited(const std::string& from, const std::string& to) {
  std::string line = kGood;
  const std::size_t at = line.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return line.replace(at, from.size(), to);
}

std::string Describe(const HistoryRun& run) {
  if (run.result == RunResult::kUnreadable) return MessageText(run).toStdString();
  return (ResultText(run.result) + " " + run.prefix + " " + QString::number(run.row_count))
      .toStdString();
}

TEST(PostingHistoryBadInput, EachBadLineIsShownWithItsNumberAndTheOthersStillRead) {
  const struct {
    const char* name;
    std::string line;
    std::string shown;
  } cases[] = {
      {"not JSON", "esto no es JSON", "Línea 2: no es JSON válido"},
      {"cut short", std::string(kGood).substr(0, 120), "Línea 2: no es JSON válido"},
      {"bad JSON outside the rows", Edited(R"("comando")", "comando"),
       "Línea 2: no es JSON válido"},
      {"a list, not an object", "[1,2]", "Línea 2: no es JSON válido"},
      {"trailing text", std::string(kGood) + " x", "Línea 2: no es JSON válido"},
      {"missing prefix", Edited(R"("prefijo":"CAJ1",)", ""), "Línea 2: falta la clave «prefijo»"},
      {"missing rows", Edited(R"("filas":[{"A":1}],)", ""), "Línea 2: falta la clave «filas»"},
      {"rows not a list", Edited(R"([{"A":1}])", R"({"A":1})"), "Línea 2: «filas» no es una lista"},
      {"company a number", Edited(R"("01")", "1"), "Línea 2: «compania» no es un texto"},
      {"date not a date", Edited("2026-10-01\",\"fecha", "2026-13-01\",\"fecha"),
       "Línea 2: «desde» no es una fecha"},
      {"start not a time", Edited("T08:00:00", "T8h"), "Línea 2: «fecha» no es una fecha y hora"},
      {"unknown result", Edited("contabilizado", "hecho"),
       "Línea 2: resultado desconocido «hecho»"},
      {"error without message", Edited(R"("contabilizado")", R"("error")"),
       "Línea 2: falta la clave «error»"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder("history");
    const std::filesystem::path path = folder.path() / "CONTABILIZACIONES.jsonl";
    std::ofstream(path, std::ios::binary) << kGood << "\n"
                                          << c.line << "\n\n"
                                          << Edited("CAJ1", "DOM");
    const PostingHistory history = ReadPostingHistory(QString::fromStdString(path.string()));
    EXPECT_EQ(history.state, PostingHistory::State::kRead);
    std::vector<std::string> shown;
    for (const HistoryRun& run : history.runs) shown.push_back(Describe(run));
    // The last line has no "\n" and the blank one is skipped; equal starts keep the newer line
    // first.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"contabilizado DOM 1", "contabilizado CAJ1 1", c.shown}));
  }
}

TEST(PostingHistoryBadInput, AbsentAndUnreadableRecordsSaySoAndBadRowsSayWhy) {
  TempFolder folder("history");
  const QString absent =
      QString::fromStdString((folder.path() / "CONTABILIZACIONES.jsonl").string());
  const PostingHistory none = ReadPostingHistory(absent);
  EXPECT_EQ(none.state, PostingHistory::State::kAbsent);
  EXPECT_EQ(none.path, absent);
  EXPECT_TRUE(none.runs.empty());

  // A folder in the record's place cannot be read, even by the superuser.
  std::filesystem::create_directory(absent.toStdString());
  const PostingHistory unreadable = ReadPostingHistory(absent);
  EXPECT_EQ(unreadable.state, PostingHistory::State::kUnreadable);
  EXPECT_FALSE(unreadable.problem.isEmpty());

  // Sound in shape, so the summary reads; the rows' own fault shows once they are read.
  const std::string badNumber = Edited(R"({"A":1})", R"({"A":01})");
  const HistoryRun run = ReadHistoryRun(QByteArrayView(badNumber.data(), badNumber.size()), 1);
  EXPECT_EQ(run.result, RunResult::kPosted);
  const RunRows rows = ParseRunRows(QByteArrayView(badNumber.data(), badNumber.size()));
  EXPECT_TRUE(rows.rows.empty());
  EXPECT_TRUE(rows.problem.startsWith("las filas no se pueden leer: "))
      << rows.problem.toStdString();
}

}  // namespace
