#include "history/posting_history.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <string_view>

#include "base/iso_date.h"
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

// The members of a line the summary needs, as written in it.
class LineMembers {
 public:
  explicit LineMembers(std::string_view line) : line_(line) {
    if (!ScanJsonObject(line, members_)) throw Unreadable{QStringLiteral("no es JSON válido")};
  }

  // The raw value of `key`. Throws when the line has none.
  std::string_view Value(const char* key) const {
    for (const JsonMember& m : members_) {
      if (m.key == key) return line_.substr(m.value_begin, m.value_end - m.value_begin);
    }
    throw Unreadable{QStringLiteral("falta la clave %1").arg(Quoted(key))};
  }

  // The text value of `key`, unescaped. Throws when missing or not a text.
  QString Text(const char* key) const {
    const std::string_view raw = Value(key);
    if (raw.front() != '"') throw Unreadable{QStringLiteral("%1 no es un texto").arg(Quoted(key))};
    const std::string_view inner = raw.substr(1, raw.size() - 2);
    if (inner.find('\\') == std::string_view::npos) {
      return QString::fromUtf8(inner.data(), static_cast<qsizetype>(inner.size()));
    }
    // Escapes are rare: the JSON parser decodes them.
    QByteArray list("[");
    list.append(raw.data(), static_cast<qsizetype>(raw.size()));
    list.append(']');
    QJsonParseError failure{};
    const QJsonDocument document = QJsonDocument::fromJson(list, &failure);
    if (failure.error != QJsonParseError::NoError) {
      throw Unreadable{QStringLiteral("no es JSON válido")};
    }
    return document.array().first().toString();
  }

 private:
  std::string_view line_;
  std::vector<JsonMember> members_;
};

// `count` digits at `at` of `text`, or -1.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

TDateTime DateOf(const LineMembers& line, const char* key) {
  const QByteArray bytes = line.Text(key).toLatin1();
  const std::optional<TDateTime> date =
      ParseIsoDate(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!date) throw Unreadable{QStringLiteral("%1 no es una fecha").arg(Quoted(key))};
  return *date;
}

// "2026-12-13T02:05:09-05:00" as the record writes it, read directly; other ISO 8601 forms
// ("Z", fractions of a second, no offset: the local one) through the toolkit.
void ReadStart(const LineMembers& line, HistoryRun& run) {
  const QString text = line.Text("fecha");
  const QByteArray bytes = text.toLatin1();
  const std::string_view t(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  const std::optional<TDateTime> date = ParseIsoDate(t.substr(0, 10));
  TDateTime time = 0;
  if (t.size() == 25 && t[10] == 'T' && t[13] == ':' && t[16] == ':' &&
      (t[19] == '+' || t[19] == '-') && t[22] == ':' && date &&
      TryEncodeTime(Digits(t, 11, 2), Digits(t, 14, 2), Digits(t, 17, 2), 0, time) &&
      Digits(t, 20, 2) >= 0 && Digits(t, 23, 2) >= 0) {
    run.started = *date + time;
    run.utc_offset_minutes = (t[19] == '-' ? -1 : 1) * (Digits(t, 20, 2) * 60 + Digits(t, 23, 2));
    return;
  }
  const QDateTime started = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!started.isValid()) {
    throw Unreadable{QStringLiteral("%1 no es una fecha y hora").arg(Quoted("fecha"))};
  }
  const QTime clock = started.time();
  run.started = EncodeDate(started.date().year(), started.date().month(), started.date().day()) +
                EncodeTime(clock.hour(), clock.minute(), clock.second(), clock.msec());
  run.utc_offset_minutes = started.offsetFromUtc() / 60;
}

RunResult ResultOf(const LineMembers& line) {
  const QString result = line.Text("resultado");
  if (result == u"contabilizado") return RunResult::kPosted;
  if (result == u"nada") return RunResult::kNothing;
  if (result == u"error") return RunResult::kFailed;
  throw Unreadable{QStringLiteral("resultado desconocido «%1»").arg(result)};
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
    // Only the shape of the rows is checked here, and they are counted: parsing them waits
    // until the run is selected.
    const LineMembers members(std::string_view(line.data(), static_cast<std::size_t>(line.size())));
    run.row_count = CountJsonArrayElements(members.Value("filas"));
    if (run.row_count < 0)
      throw Unreadable{QStringLiteral("%1 no es una lista").arg(Quoted("filas"))};
    ReadStart(members, run);
    run.origin = members.Text("origen");
    run.user = members.Text("usuario");
    run.server = members.Text("servidor");
    run.company = members.Text("compania");
    run.prefix = members.Text("prefijo");
    run.from = DateOf(members, "desde");
    run.to = DateOf(members, "hasta");
    run.result = ResultOf(members);
    if (run.result == RunResult::kFailed) run.message = members.Text("error");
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
