// The posting record's line (value formats, the start time with its offset) and the reason when
// its file cannot be written. Whole lines from writers appending at once are the shared append's
// to keep, and shown there.
#include "posting/posting_record.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>

#include "tests/support/temp_folder.h"

namespace {

using Kind = PostedValue::Kind;

QJsonObject Parsed(const std::string& line) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
  return document.object();
}

// The local time zone for one test.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* old = getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    old_ ? setenv("TZ", old_->c_str(), 1) : unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

PostingOutcome Outcome(PostingResult result) {
  PostingOutcome outcome{
      // 2026-12-13 07:05:09 UTC
      .started = std::chrono::system_clock::time_point(std::chrono::seconds(1797145509)),
      .prefix = "CAJ\"1",
      .start_date = EncodeDate(2026, 10, 1),
      .end_date = EncodeDate(2026, 10, 31),
      .result = result};
  if (result == PostingResult::kFailed) outcome.error = "SQL Server Error: línea 1\r\nmás";
  if (result == PostingResult::kPosted) {
    outcome.rows = {.columns = {"ASIENTO", "FECHA", "VENTAS", "PREFIJO", "NOTA", "TASA", "VIVA"},
                    .rows = {{{.kind = Kind::kInteger, .integer = 9007199254740993},
                              {.kind = Kind::kText, .text = "2026-10-01"},
                              {.kind = Kind::kText, .text = "32900.00"},
                              {.kind = Kind::kText, .text = "Cañón\n"},
                              {},
                              {.kind = Kind::kFloat, .number = 0.5},
                              {.kind = Kind::kBoolean, .integer = 1}}}};
  }
  return outcome;
}

const PostingRecordSource kSource{
    .origin = "comando", .user = "SYSDBA", .server = "db:/srv/t", .company = "01"};

// The keys of each result are shown by the command's runs on a real database; here, what the
// values of a row can be, and text that needs escaping.
TEST(PostingRecord, TheLineWritesEveryKindOfValueOnOneLine) {
  const std::string failed = PostingRecordLine(kSource, Outcome(PostingResult::kFailed));
  const std::string posted = PostingRecordLine(kSource, Outcome(PostingResult::kPosted));
  for (const std::string& line : {failed, posted}) {
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
  }
  EXPECT_EQ(Parsed(failed)["prefijo"].toString(), "CAJ\"1");
  EXPECT_EQ(Parsed(failed)["error"].toString(),
            QString::fromUtf8("SQL Server Error: línea 1\r\nmás"));
  const QJsonObject row = Parsed(posted)["filas"][0].toObject();
  EXPECT_EQ(row["ASIENTO"].toInteger(), 9007199254740993);  // beyond a double's exact integers
  EXPECT_EQ(row["FECHA"].toString(), "2026-10-01");
  EXPECT_EQ(row["VENTAS"], QJsonValue("32900.00"));
  EXPECT_EQ(row["PREFIJO"].toString(), QString::fromUtf8("Cañón\n"));
  EXPECT_TRUE(row["NOTA"].isNull());
  EXPECT_EQ(row["TASA"].toDouble(), 0.5);
  EXPECT_EQ(row["VIVA"], QJsonValue(true));
}

TEST(PostingRecord, TheStartIsWrittenWithTheLocalOffset) {
  struct Case {
    const char* zone;
    const char* fecha;
  };
  for (const Case& c :
       {Case{"UTC", "2026-12-13T07:05:09+00:00"}, Case{"Asia/Kolkata", "2026-12-13T12:35:09+05:30"},
        Case{"America/St_Johns", "2026-12-13T03:35:09-03:30"}}) {
    const TimeZone zone(c.zone);
    EXPECT_EQ(Parsed(PostingRecordLine(kSource, Outcome(PostingResult::kNothing)))["fecha"]
                  .toString()
                  .toStdString(),
              c.fecha)
        << c.zone;
  }
}

TEST(PostingRecord, ARecordThatCannotBeWrittenSaysWhy) {
  const TempFolder folder("posting-record");
  std::filesystem::create_directory(PostingRecordPath(folder.path().string()));
  EXPECT_EQ(AppendPostingRecord(folder.path().string(), "{}\n"),
            std::generic_category().message(EISDIR));
  EXPECT_EQ(AppendPostingRecord((folder.path() / "no-existe").string(), "{}\n"),
            std::generic_category().message(ENOENT));
}

}  // namespace
