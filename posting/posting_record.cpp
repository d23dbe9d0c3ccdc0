/*
 * Turns a PostingOutcome into one compact JSON line of the posting record and appends it to the
 * file in a given directory. PostingRecordLine gathers the source fields, ISO dates, the result
 * name and the rows. JsonValue keeps each PostedValue's kind, and values already held as text,
 * such as decimals and dates, stay text.
 */
#include "posting/posting_record.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>

#include "base/iso_date.h"
#include "errors/append_file.h"

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// ISO 8601 local time with its offset from UTC written out, "+00:00" included.
QString LocalTimeWithOffset(std::chrono::system_clock::time_point at) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch());
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms.count(), Qt::LocalTime);
  // offsetFromUtc is in seconds. The sign is written apart and the magnitude split into hours and
  // minutes: -16200 gives "-04:30".
  const int offset = local.offsetFromUtc();
  const int minutes = std::abs(offset) / 60;
  return local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
         QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

QJsonValue JsonValue(const PostedValue& value) {
  switch (value.kind) {
    case PostedValue::Kind::kNull:
      return QJsonValue(QJsonValue::Null);
    case PostedValue::Kind::kInteger:
      return QJsonValue(static_cast<qint64>(value.integer));
    case PostedValue::Kind::kFloat:
      return QJsonValue(value.number);
    case PostedValue::Kind::kBoolean:
      return QJsonValue(value.integer != 0);
    case PostedValue::Kind::kText:
      break;
  }
  return QJsonValue(Text(value.text));
}

QJsonArray JsonRows(const PostedRows& posted) {
  QJsonArray rows;
  for (const std::vector<PostedValue>& values : posted.rows) {
    QJsonObject row;
    // Stops at the shorter of the row and the column list, so a ragged row cannot index past
    // either.
    for (std::size_t i = 0; i < values.size() && i < posted.columns.size(); ++i) {
      row.insert(Text(posted.columns[i]), JsonValue(values[i]));
    }
    rows.append(row);
  }
  return rows;
}

const char* ResultName(PostingResult result) {
  switch (result) {
    case PostingResult::kPosted:
      return "contabilizado";
    case PostingResult::kNothing:
      return "nada";
    case PostingResult::kFailed:
      break;
  }
  return "error";
}

}  // namespace

std::string PostingRecordPath(std::string_view directory) {
  return std::string(directory) + "/" + kPostingRecordName;
}

std::string PostingRecordLine(const PostingRecordSource& source, const PostingOutcome& outcome) {
  QJsonObject line{
      {"fecha", LocalTimeWithOffset(outcome.started)},
      {"origen", Text(source.origin)},
      {"usuario", Text(source.user)},
      {"servidor", Text(source.server)},
      {"compania", Text(source.company)},
      {"prefijo", Text(outcome.prefix)},
      {"desde", Text(IsoDate(outcome.start_date))},
      {"hasta", Text(IsoDate(outcome.end_date))},
      {"resultado", ResultName(outcome.result)},
      {"filas", JsonRows(outcome.rows)},
  };
  // Only a failed run carries the "error" member.
  if (outcome.result == PostingResult::kFailed) line.insert("error", Text(outcome.error));
  // Compact output holds no raw line breaks, so the trailing newline alone separates records.
  return QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

std::string AppendPostingRecord(std::string_view directory, std::string_view line) {
  const std::error_code failure = AppendToFileReporting(PostingRecordPath(directory), line);
  // An empty string means the append succeeded; otherwise the answer is the system error's
  // message.
  return failure ? failure.message() : std::string();
}
