#include "history/posting_history.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <string_view>

#include "history/json_members.h"
#include "history/record_lines.h"

namespace {

// Thrown while reading a line: why it is unreadable.
struct Unreadable {
  QString reason;
};

QString Quoted(const char* key) {
  return QStringLiteral("«%1»").arg(QLatin1StringView(key));
}

QString TextOf(const QJsonObject& line, const char* key) {
  const QJsonValue value = line.value(QLatin1StringView(key));
  if (value.isUndefined()) throw Unreadable{QStringLiteral("falta la clave %1").arg(Quoted(key))};
  if (!value.isString()) throw Unreadable{QStringLiteral("%1 no es un texto").arg(Quoted(key))};
  return value.toString();
}

TDateTime DateOf(const QDate& date) {
  return EncodeDate(date.year(), date.month(), date.day());
}

TDateTime IsoDateOf(const QJsonObject& line, const char* key) {
  const QDate date = QDate::fromString(TextOf(line, key), Qt::ISODate);
  if (!date.isValid()) throw Unreadable{QStringLiteral("%1 no es una fecha").arg(Quoted(key))};
  return DateOf(date);
}

RunResult ResultOf(const QJsonObject& line) {
  const QString result = TextOf(line, "resultado");
  if (result == u"contabilizado") return RunResult::kPosted;
  if (result == u"nada") return RunResult::kNothing;
  if (result == u"error") return RunResult::kFailed;
  throw Unreadable{QStringLiteral("resultado desconocido «%1»").arg(result)};
}

// The line without the value of "filas", which is only counted: the rest parses in a fraction of
// the time the whole line takes, and is checked as strictly.
QByteArray SummaryOf(QByteArrayView line, int& rowCount) {
  std::vector<JsonMember> members;
  const std::string_view text(line.data(), static_cast<std::size_t>(line.size()));
  if (!ScanJsonObject(text, members)) throw Unreadable{QStringLiteral("no es JSON válido")};
  const auto rows = std::find_if(members.begin(), members.end(),
                                 [](const JsonMember& m) { return m.key == "filas"; });
  if (rows == members.end())
    throw Unreadable{QStringLiteral("falta la clave %1").arg(Quoted("filas"))};
  rowCount =
      CountJsonArrayElements(text.substr(rows->value_begin, rows->value_end - rows->value_begin));
  if (rowCount < 0) throw Unreadable{QStringLiteral("%1 no es una lista").arg(Quoted("filas"))};
  QByteArray summary;
  summary.reserve(static_cast<qsizetype>(rows->value_begin + 2 + text.size() - rows->value_end));
  summary.append(line.first(static_cast<qsizetype>(rows->value_begin)));
  summary.append("[]");
  summary.append(line.sliced(static_cast<qsizetype>(rows->value_end)));
  return summary;
}

void ReadStart(const QJsonObject& line, HistoryRun& run) {
  const QDateTime started = QDateTime::fromString(TextOf(line, "fecha"), Qt::ISODateWithMs);
  if (!started.isValid())
    throw Unreadable{QStringLiteral("%1 no es una fecha y hora").arg(Quoted("fecha"))};
  const QTime time = started.time();
  run.started =
      DateOf(started.date()) + EncodeTime(time.hour(), time.minute(), time.second(), time.msec());
  run.utc_offset_minutes = started.offsetFromUtc() / 60;
}

// Names repeat from line to line (users, servers, companies, prefixes): one copy of each.
class NamePool {
 public:
  QString Shared(const QString& name) {
    const auto it = names_.constFind(name);
    if (it != names_.cend()) return *it;
    names_.insert(name);
    return name;
  }

 private:
  QSet<QString> names_;
};

void ShareNames(HistoryRun& run, NamePool& pool) {
  for (QString* name : {&run.origin, &run.user, &run.server, &run.company, &run.prefix}) {
    *name = pool.Shared(*name);
  }
}

}  // namespace

HistoryRun ReadHistoryRun(QByteArrayView line, int number) {
  HistoryRun run;
  run.line = number;
  try {
    int rowCount = 0;
    const QByteArray summary = SummaryOf(line, rowCount);
    QJsonParseError failure{};
    const QJsonDocument document = QJsonDocument::fromJson(summary, &failure);
    if (failure.error != QJsonParseError::NoError || !document.isObject()) {
      throw Unreadable{QStringLiteral("no es JSON válido")};
    }
    const QJsonObject object = document.object();
    ReadStart(object, run);
    run.origin = TextOf(object, "origen");
    run.user = TextOf(object, "usuario");
    run.server = TextOf(object, "servidor");
    run.company = TextOf(object, "compania");
    run.prefix = TextOf(object, "prefijo");
    run.from = IsoDateOf(object, "desde");
    run.to = IsoDateOf(object, "hasta");
    run.result = ResultOf(object);
    if (run.result == RunResult::kFailed) run.message = TextOf(object, "error");
    run.row_count = rowCount;
  } catch (const Unreadable& unreadable) {
    HistoryRun bad;
    bad.line = number;
    bad.message = unreadable.reason;
    return bad;
  }
  return run;
}

PostingHistory ReadPostingHistory(const QString& path) {
  PostingHistory history;
  history.path = path;
  QFile file(path);
  if (!file.exists()) return history;
  if (!file.open(QIODevice::ReadOnly)) {
    history.state = PostingHistory::State::kUnreadable;
    history.problem = file.errorString();
    return history;
  }
  history.state = PostingHistory::State::kRead;
  std::vector<HistoryRun> unreadable;
  NamePool names;
  RecordLines lines(file);
  QByteArrayView line;
  while (lines.Next(line)) {
    if (line.trimmed().isEmpty()) continue;
    HistoryRun run = ReadHistoryRun(line, lines.Number());
    run.offset = lines.Offset();
    run.length = static_cast<std::int32_t>(line.size());
    if (run.result == RunResult::kUnreadable) {
      unreadable.push_back(std::move(run));
    } else {
      ShareNames(run, names);
      history.runs.push_back(std::move(run));
    }
  }
  if (lines.Failed()) {
    history.state = PostingHistory::State::kUnreadable;
    history.problem = file.errorString();
  }
  // The record is appended in time order, mostly: the newest last. A stable sort keeps lines of
  // the same second in the order they were written.
  std::reverse(history.runs.begin(), history.runs.end());
  std::stable_sort(
      history.runs.begin(), history.runs.end(),
      [](const HistoryRun& a, const HistoryRun& b) { return a.StartedUtc() > b.StartedUtc(); });
  history.runs.insert(history.runs.end(), std::make_move_iterator(unreadable.begin()),
                      std::make_move_iterator(unreadable.end()));
  return history;
}
