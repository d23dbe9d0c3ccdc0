/*
 * Turns one record line into typed rows. ParseRunRows parses the JSON, takes the column order from
 * the raw text through ColumnsOf, types each cell with ValueOf and sums the decimal columns with
 * ColumnTotal. ReadRunRows first fetches the line by the run's offset and length. DisplayText and
 * SpreadsheetText render the values, and decimals go through DecimalText, never through floating
 * point.
 */
#include "history/run_rows.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <string_view>

#include "base/iso_date.h"
#include "history/json_members.h"
#include "history/posting_history.h"
#include "posting/posted_rows.h"

namespace {

// 18 digits always fit in 64 bits.
constexpr int kMaxDecimalDigits = 18;

// Joins the digits on both sides of the point into one integer and keeps the count after it as the
// scale: "-12.50" gives number -1250, scale 2. A side with no digits, or more than 18 digits in
// all, leaves the text to the other readings.
bool ReadDecimal(const QString& text, RowValue& value) {
  static const QRegularExpression decimal(QStringLiteral("^(-?)([0-9]+)\\.([0-9]+)$"));
  const QRegularExpressionMatch match = decimal.match(text);
  if (!match.hasMatch()) return false;
  const QString digits = match.captured(2) + match.captured(3);
  if (digits.size() > kMaxDecimalDigits) return false;
  value.kind = RowValue::Kind::kDecimal;
  value.scale = static_cast<int>(match.capturedLength(3));
  value.number = digits.toLongLong() * (match.capturedLength(1) ? -1 : 1);
  return true;
}

// Only the exact length of a date (10) or of a date and time to the second (19, with "T" at index
// 10) is tried, so any other ISO form stays text.
bool ReadDate(const QString& text, RowValue& value) {
  if (text.size() == 10) {
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) return false;
    value.kind = RowValue::Kind::kDate;
    value.date = EncodeDate(date.year(), date.month(), date.day());
    return true;
  }
  if (text.size() == 19 && text[10] == u'T') {
    const QDateTime at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid()) return false;
    value.kind = RowValue::Kind::kDateTime;
    value.date = EncodeDate(at.date().year(), at.date().month(), at.date().day()) +
                 EncodeTime(at.time().hour(), at.time().minute(), at.time().second(), 0);
    return true;
  }
  return false;
}

// Null and absent keys give kNull. A JSON number is kInteger when Qt holds it as a 64-bit integer
// and kFloat otherwise. A string tries decimal first, then date, and otherwise stays text.
RowValue ValueOf(const QJsonValue& json) {
  RowValue value;
  switch (json.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
      break;
    case QJsonValue::Double:
      if (json.toVariant().typeId() == QMetaType::LongLong) {
        value.kind = RowValue::Kind::kInteger;
        value.number = json.toInteger();
      } else {
        value.kind = RowValue::Kind::kFloat;
        value.real = json.toDouble();
      }
      break;
    case QJsonValue::String: {
      const QString text = json.toString();
      if (!ReadDecimal(text, value) && !ReadDate(text, value)) {
        value.kind = RowValue::Kind::kText;
        value.text = text;
      }
      break;
    }
    case QJsonValue::Bool:
    case QJsonValue::Array:
    case QJsonValue::Object: {
      value.kind = RowValue::Kind::kText;
      // Wrapping the value in an array lets QJsonDocument write a lone value such as true, and
      // slicing off the first and last bytes drops the brackets: [true] becomes "true".
      const QJsonArray wrapped{json};
      const QByteArray compact = QJsonDocument(wrapped).toJson(QJsonDocument::Compact);
      value.text = QString::fromUtf8(compact.sliced(1, compact.size() - 2));
      break;
    }
  }
  return value;
}

// The keys of the first row as written: QJsonObject keeps its keys sorted.
QStringList ColumnsOf(QByteArrayView line, const QJsonArray& rows) {
  const std::string_view text(line.data(), static_cast<std::size_t>(line.size()));
  std::vector<JsonMember> members;
  std::vector<JsonMember> first;
  QStringList columns;
  // Finds "filas" among the line's top-level members and scans the members of its first element;
  // if either scan fails, first stays empty.
  if (ScanJsonObject(text, members)) {
    for (const JsonMember& m : members) {
      if (m.key == "filas" && ScanJsonObject(FirstJsonArrayElement(text.substr(
                                                 m.value_begin, m.value_end - m.value_begin)),
                                             first)) {
        break;
      }
    }
  }
  for (const JsonMember& column : first) {
    // Decoded as the JSON parser decodes it, escapes and all.
    QByteArray member("{\"");
    member.append(column.key.data(), static_cast<qsizetype>(column.key.size()));
    member.append("\":0}");
    columns.append(QJsonDocument::fromJson(member).object().keys().value(0));
  }
  // When the raw scan finds nothing, the parsed first row's keys are used, in sorted order; with
  // no rows at all there are no columns.
  if (columns.isEmpty() && !rows.isEmpty()) columns = rows.first().toObject().keys();
  return columns;
}

std::int64_t PowerOfTen(int exponent) {
  std::int64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// The first pass finds the largest scale and gives up at any value that is neither null nor
// decimal. The second rescales each value to that scale and adds it, checking both steps, so an
// overflow yields kNull. Example: 1.5 (15, scale 1) and 2.25 (225, scale 2) give scale 2, and 150
// + 225 = 375, that is 3.75.
RowValue ColumnTotal(const std::vector<std::vector<RowValue>>& rows, std::size_t column) {
  int scale = -1;
  for (const std::vector<RowValue>& row : rows) {
    const RowValue& v = row[column];
    if (v.kind == RowValue::Kind::kNull) continue;
    if (v.kind != RowValue::Kind::kDecimal) return {};
    scale = std::max(scale, v.scale);
  }
  // All nulls, or no rows, leave scale at -1, so there is no total.
  if (scale < 0) return {};
  RowValue total{.kind = RowValue::Kind::kDecimal, .scale = scale};
  for (const std::vector<RowValue>& row : rows) {
    const RowValue& v = row[column];
    if (v.kind == RowValue::Kind::kNull) continue;
    std::int64_t scaled = 0;
    if (__builtin_mul_overflow(v.number, PowerOfTen(scale - v.scale), &scaled) ||
        __builtin_add_overflow(total.number, scaled, &total.number)) {
      return {};
    }
  }
  return total;
}

QString DecimalText(const RowValue& value, char separator) {
  // The magnitude is negated in unsigned arithmetic, so the most negative 64-bit value does not
  // overflow.
  const auto magnitude = static_cast<unsigned long long>(value.number);
  QString digits = QString::number(value.number < 0 ? 0ULL - magnitude : magnitude);
  // Pads with zeros so that one digit stands before the separator: number 5, scale 2 gives "005"
  // and then "0.05".
  if (digits.size() <= value.scale)
    digits = QString(value.scale - digits.size() + 1, u'0') + digits;
  if (value.scale > 0) digits.insert(digits.size() - value.scale, QLatin1Char(separator));
  return value.number < 0 ? u'-' + digits : digits;
}

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

bool RunRows::HasTotals() const {
  return std::any_of(totals.begin(), totals.end(),
                     [](const RowValue& v) { return v.kind != RowValue::Kind::kNull; });
}

RunRows ParseRunRows(QByteArrayView line) {
  RunRows result;
  QJsonParseError failure{};
  const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &failure);
  const QJsonValue rows = document.object().value(QLatin1StringView("filas"));
  // A parse error, or a "filas" that is missing or not an array, gives only a problem text, with
  // no columns or rows.
  if (failure.error != QJsonParseError::NoError || !rows.isArray()) {
    result.problem =
        QStringLiteral("las filas no se pueden leer: ") +
        (failure.error != QJsonParseError::NoError ? failure.errorString()
                                                   : QStringLiteral("no son una lista"));
    return result;
  }
  const QJsonArray list = rows.toArray();
  result.columns = ColumnsOf(line, list);
  for (const auto& row : list) {
    const QJsonObject object = row.toObject();
    std::vector<RowValue>& values = result.rows.emplace_back();
    values.reserve(static_cast<std::size_t>(result.columns.size()));
    // A row that is not an object, or lacks a column, gets kNull in that cell; keys that are not
    // in the column list are dropped.
    for (const QString& column : result.columns) values.push_back(ValueOf(object.value(column)));
  }
  for (std::size_t c = 0; c < static_cast<std::size_t>(result.columns.size()); ++c) {
    result.totals.push_back(ColumnTotal(result.rows, c));
  }
  return result;
}

RunRows ReadRunRows(const QString& path, const HistoryRun& run) {
  QFile file(path);
  QByteArray line;
  // Open, seek and read are judged together by the size check below, and its message carries the
  // file's errorString.
  if (file.open(QIODevice::ReadOnly) && file.seek(run.offset)) line = file.read(run.length);
  if (line.size() != run.length) {
    RunRows failed;
    failed.problem = QStringLiteral("no se pudo leer la línea %1 de %2: %3")
                         .arg(run.line)
                         .arg(path, file.errorString());
    return failed;
  }
  return ParseRunRows(line);
}

QString DisplayText(const RowValue& value, const FormatSettings& fs) {
  switch (value.kind) {
    case RowValue::Kind::kNull:
      return {};
    case RowValue::Kind::kInteger:
      return QString::number(value.number);
    case RowValue::Kind::kDecimal:
      // Decimals keep their exact digits and scale with the regional separator instead of going
      // through FloatToStr.
      return DecimalText(value, fs.DecimalSeparator);
    case RowValue::Kind::kFloat:
      return Text(FloatToStr(value.real, fs));
    case RowValue::Kind::kDate:
      return Text(FormatDateTime(fs.ShortDateFormat, value.date, fs));
    case RowValue::Kind::kDateTime:
      return Text(FormatDateTime(fs.ShortDateFormat + " " + fs.LongTimeFormat, value.date, fs));
    case RowValue::Kind::kText:
      break;
  }
  return value.text;
}

QString SpreadsheetText(const RowValue& value, const FormatSettings& fs) {
  switch (value.kind) {
    case RowValue::Kind::kDate:
      // Dates and date-times use fixed patterns under default settings, so the exported text does
      // not depend on the user's region.
      return Text(IsoDate(value.date));
    case RowValue::Kind::kDateTime:
      return Text(FormatDateTime("yyyy-MM-dd HH:mm:ss", value.date, FormatSettings::Default()));
    default:
      return DisplayText(value, fs);
  }
}
