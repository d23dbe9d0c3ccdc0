/*
 * Presents a PostingHistory as a read-only table. data looks up the run for the row and turns the
 * requested column into text through the free helpers ResultText, StartedText, PeriodText and
 * MessageText, which the printed report reuses so both show the same words. Unreadable entries
 * carry no real start, period or row count, so those cells come out empty instead of as formatted
 * zeros.
 */
#include "history/history_model.h"

#include <array>

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

QString ShortDate(TDateTime date, const FormatSettings& fs) {
  return Text(FormatDateTime(fs.ShortDateFormat, date, fs));
}

}  // namespace

QString ResultText(RunResult result) {
  switch (result) {
    case RunResult::kPosted:
      return QStringLiteral("contabilizado");
    case RunResult::kNothing:
      return QStringLiteral("nada");
    case RunResult::kFailed:
      return QStringLiteral("error");
    case RunResult::kUnreadable:
      // kUnreadable breaks out instead of returning, so a value outside the four named ones also
      // falls through to "ilegible".
      break;
  }
  return QStringLiteral("ilegible");
}

QString StartedText(const HistoryRun& run, const FormatSettings& fs) {
  if (run.result == RunResult::kUnreadable) return {};
  // The start shows the short date and the long time joined by one space, both taken from the
  // regional settings.
  return Text(FormatDateTime(fs.ShortDateFormat + " " + fs.LongTimeFormat, run.started, fs));
}

QString PeriodText(const HistoryRun& run, const FormatSettings& fs) {
  if (run.result == RunResult::kUnreadable) return {};
  return ShortDate(run.from, fs) + QStringLiteral("–") + ShortDate(run.to, fs);
}

QString MessageText(const HistoryRun& run) {
  if (run.result != RunResult::kUnreadable) return run.message;
  return QStringLiteral("Línea %1: %2").arg(run.line).arg(run.message);
}

PostingHistoryModel::PostingHistoryModel(PostingHistory history, const FormatSettings& fs,
                                         QObject* parent)
    : QAbstractTableModel(parent), history_(std::move(history)), format_settings_(fs) {}

int PostingHistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(history_.runs.size());
}

int PostingHistoryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant PostingHistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const HistoryRun& run = Run(index.row());
  // This is checked before the display-role filter below, so the row-count column aligns right
  // while its value comes from the switch.
  if (role == Qt::TextAlignmentRole && index.column() == kRowCount) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  // The message column repeats its text as a tooltip, so an error longer than the column can still
  // be read in full.
  if (role == Qt::ToolTipRole && index.column() == kMessage) return MessageText(run);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kStarted:
      return StartedText(run, format_settings_);
    case kOrigin:
      return run.origin;
    case kUser:
      return run.user;
    case kServer:
      return run.server;
    case kCompany:
      return run.company;
    case kPrefix:
      return run.prefix;
    case kPeriod:
      return PeriodText(run, format_settings_);
    case kResult:
      return ResultText(run.result);
    case kRowCount:
      // An empty QVariant leaves the cell blank rather than showing the 0 that an unreadable entry
      // holds.
      return run.result == RunResult::kUnreadable ? QVariant() : QVariant(run.row_count);
    case kMessage:
      return MessageText(run);
    default:
      return {};
  }
}

QVariant PostingHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const std::array<const char*, kColumnCount> kTitles = {
      "Fecha",   "Origen",  "Usuario",   "Servidor", "Compañía",
      "Prefijo", "Periodo", "Resultado", "Filas",    "Mensaje"};
  // Vertical headers, other roles and out-of-range sections go to the base class; only the ten
  // column titles are answered here.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kColumnCount) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  // The titles are UTF-8 bytes ("Compañía"), so they are decoded with fromUtf8.
  return QString::fromUtf8(kTitles[static_cast<std::size_t>(section)]);
}
