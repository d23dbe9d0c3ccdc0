/*
 * Builds CSV text for the list of runs and for the rows of one run, then writes it to disk.
 * Separator, Field and AppendLine together turn each list of strings into one line. Each table
 * starts with a heading line. WriteCsvFile puts the whole text behind a byte order mark and
 * replaces the target only when the write succeeds.
 */
#include "history/history_csv.h"

#include <QSaveFile>
#include <QStringList>

#include "base/iso_date.h"
#include "history/history_model.h"
#include "posting/posted_rows.h"

namespace {

QChar Separator(const FormatSettings& fs) {
  return fs.DecimalSeparator == ',' ? u';' : u',';
}

// A field comes back unchanged unless it holds the separator, a quote or a line break. Otherwise
// each quote is doubled and the whole is wrapped, so a"b becomes "a""b".
QString Field(const QString& text, QChar separator) {
  if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\n') &&
      !text.contains(u'\r')) {
    return text;
  }
  QString quoted = text;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

void AppendLine(QString& csv, const QStringList& fields, QChar separator) {
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (i > 0) csv += separator;
    csv += Field(fields[i], separator);
  }
  // Every line, the last one included, ends in CR LF.
  csv += QStringLiteral("\r\n");
}

}  // namespace

QString RunsCsv(const std::vector<const HistoryRun*>& runs, const FormatSettings& fs) {
  const QChar separator = Separator(fs);
  QString csv;
  AppendLine(csv,
             {"Fecha", "Origen", "Usuario", "Servidor", "Compañía", "Prefijo", "Desde", "Hasta",
              "Resultado", "Filas", "Mensaje"},
             separator);
  for (const HistoryRun* run : runs) {
    // An unreadable line has no date or values. Only the result and message columns are filled,
    // and the line keeps the eleven columns of the heading.
    if (run->result == RunResult::kUnreadable) {
      AppendLine(csv,
                 {{}, {}, {}, {}, {}, {}, {}, {}, ResultText(run->result), {}, MessageText(*run)},
                 separator);
      continue;
    }
    // A fixed pattern with default settings, so the date does not follow the user's regional
    // format.
    const QString started = QString::fromStdString(
        FormatDateTime("yyyy-MM-dd HH:mm:ss", run->started, FormatSettings::Default()));
    AppendLine(
        csv,
        {started, run->origin, run->user, run->server, run->company, run->prefix,
         QString::fromStdString(IsoDate(run->from)), QString::fromStdString(IsoDate(run->to)),
         ResultText(run->result), QString::number(run->row_count), MessageText(*run)},
        separator);
  }
  return csv;
}

QString RowsCsv(const RunRows& rows, const FormatSettings& fs) {
  const QChar separator = Separator(fs);
  QString csv;
  AppendLine(csv, rows.columns, separator);
  const auto line = [&](const std::vector<RowValue>& values) {
    QStringList fields;
    for (const RowValue& value : values) fields.append(SpreadsheetText(value, fs));
    return fields;
  };
  for (const std::vector<RowValue>& values : rows.rows) AppendLine(csv, line(values), separator);
  if (rows.HasTotals()) {
    // Built like any row. If every column has a total, no column is empty and the word "Total" is
    // left out.
    QStringList totals = line(rows.totals);
    // The word goes in the first column that has no total of its own.
    for (QString& field : totals) {
      if (field.isEmpty()) {
        field = QStringLiteral("Total");
        break;
      }
    }
    AppendLine(csv, totals, separator);
  }
  return csv;
}

QString WriteCsvFile(const QString& path, const QString& text) {
  QSaveFile file(path);
  // QSaveFile writes to a temporary file. If it returns here without commit, the existing file at
  // `path` stays as it was.
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  file.write("\xEF\xBB\xBF");
  file.write(text.toUtf8());
  // Write errors show up at commit, which is also when the temporary file replaces `path`.
  if (!file.commit()) return file.errorString();
  return {};
}
