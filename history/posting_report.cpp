/*
 * Builds the printable report of one run as a QTextDocument that the caller owns. It writes a
 * centred title, then a borderless table of the run's facts, then a failed run's error. Last comes
 * either the rows' problem, a sentence saying there are no rows, or a grid with a bold header line
 * and, when totals exist, a bold totals line. Each helper writes through the one shared cursor and
 * moves it to the document's end afterwards, so the next part follows the table just inserted.
 */
#include "history/posting_report.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "history/history_model.h"

namespace {

// Body text size in points; the title is four points larger.
constexpr int kPointSize = 8;

QTextCharFormat Bold() {
  QTextCharFormat format;
  format.setFontWeight(QFont::Bold);
  return format;
}

// The first `headerRows` rows are the table's header, which a printed table spanning several pages
// repeats at the top of each page.
QTextTableFormat Grid(int headerRows) {
  QTextTableFormat format;
  format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  // A half-point border with no spacing between cells gives single grid lines instead of doubled
  // boxes.
  format.setBorder(0.5);
  format.setCellSpacing(0);
  format.setCellPadding(1);
  format.setHeaderRowCount(headerRows);
  return format;
}

void Heading(QTextCursor& cursor, const HistoryRun& run) {
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  cursor.setBlockFormat(centred);
  QTextCharFormat title = Bold();
  title.setFontPointSize(kPointSize + 4);
  cursor.insertText(QStringLiteral("Contabilización %1 · compañía %2").arg(run.prefix, run.company),
                    title);
  // A new block with a default format ends the centring, so the facts start left-aligned.
  cursor.insertBlock(QTextBlockFormat());
}

void Facts(QTextCursor& cursor, const QString& installation, const HistoryRun& run,
           const FormatSettings& fs) {
  const QList<std::pair<QString, QString>> facts = {
      {QStringLiteral("Instalación"), installation},
      {QStringLiteral("Compañía"), run.company},
      {QStringLiteral("Servidor"), run.server},
      {QStringLiteral("Prefijo"), run.prefix},
      {QStringLiteral("Periodo"), PeriodText(run, fs)},
      {QStringLiteral("Usuario"), run.user},
      {QStringLiteral("Fecha"), StartedText(run, fs)},
      {QStringLiteral("Origen"), run.origin},
      {QStringLiteral("Resultado"), ResultText(run.result)},
  };
  QTextTableFormat plain;
  plain.setBorder(0);
  plain.setCellPadding(1);
  // One line per fact: the bold label with a colon in the first column and the value in the
  // second.
  QTextTable* table = cursor.insertTable(static_cast<int>(facts.size()), 2, plain);
  for (int i = 0; i < facts.size(); ++i) {
    table->cellAt(i, 0).firstCursorPosition().insertText(facts[i].first + u':', Bold());
    table->cellAt(i, 1).firstCursorPosition().insertText(facts[i].second);
  }
  // insertTable leaves the cursor at the first cell, and the cells are filled through their own
  // cursors, so moving to End is what puts the next text after the table.
  cursor.movePosition(QTextCursor::End);
}

void RowsTable(QTextCursor& cursor, const RunRows& rows, const FormatSettings& fs) {
  const int columns = static_cast<int>(rows.columns.size());
  const int bodyRows = static_cast<int>(rows.rows.size());
  // One header line, one line per body row and one more for totals: 3 rows with totals make 5
  // lines.
  const int lines = 1 + bodyRows + (rows.HasTotals() ? 1 : 0);
  QTextTable* table = cursor.insertTable(lines, columns, Grid(1));
  const auto put = [&](int row, int column, const QString& text, const QTextCharFormat& format,
                       bool right) {
    QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
    QTextBlockFormat block;
    block.setAlignment(right ? Qt::AlignRight : Qt::AlignLeft);
    // A number broken after its decimal comma reads as two numbers.
    block.setNonBreakableLines(true);
    cell.setBlockFormat(block);
    cell.insertText(text, format);
  };
  // Integers, decimals and floats align right so their digits line up; every other kind aligns
  // left.
  const auto numeric = [](const RowValue& v) {
    return v.kind == RowValue::Kind::kInteger || v.kind == RowValue::Kind::kDecimal ||
           v.kind == RowValue::Kind::kFloat;
  };
  for (int c = 0; c < columns; ++c) put(0, c, rows.columns[c], Bold(), false);
  for (int r = 0; r < bodyRows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Each row is indexed at every column position, so each row must hold at least as many
      // values as there are column titles.
      const RowValue& v = rows.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      put(r + 1, c, DisplayText(v, fs), QTextCharFormat(), numeric(v));
    }
  }
  if (rows.HasTotals()) {
    bool labelled = false;
    for (int c = 0; c < columns; ++c) {
      const RowValue& v = rows.totals[static_cast<std::size_t>(c)];
      QString text = DisplayText(v, fs);
      // The first column whose total is empty gets the label: with totals (empty, empty, 12,50)
      // the first cell reads "Total" and the second stays blank.
      if (text.isEmpty() && !labelled) {
        text = QStringLiteral("Total");
        labelled = true;
      }
      // The totals always go on the last line, below every body row.
      put(lines - 1, c, text, Bold(), numeric(v));
    }
  }
  cursor.movePosition(QTextCursor::End);
}

}  // namespace

std::unique_ptr<QTextDocument> PostingReport(const QString& installation, const HistoryRun& run,
                                             const RunRows& rows, const FormatSettings& fs) {
  auto document = std::make_unique<QTextDocument>();
  QFont font = document->defaultFont();
  font.setPointSize(kPointSize);
  // No ligatures: a PDF of the report must be searchable for "Prefijo" and "filas".
  font.setStyleStrategy(QFont::PreferNoShaping);
  document->setDefaultFont(font);
  QTextCursor cursor(document.get());
  Heading(cursor, run);
  Facts(cursor, installation, run, fs);
  // An empty block separates the facts table from the error or the rows that follow.
  cursor.insertBlock();
  // Only a failed run prints an error, with a bold label, before the rows part.
  if (run.result == RunResult::kFailed) {
    cursor.insertText(QStringLiteral("Error: "), Bold());
    cursor.insertText(run.message);
    cursor.insertBlock();
  }
  // A problem reading the rows replaces the table. With no problem and no rows, a sentence says
  // so, so the report never ends right after the facts.
  if (!rows.problem.isEmpty()) {
    cursor.insertText(rows.problem);
  } else if (rows.rows.empty()) {
    cursor.insertText(QStringLiteral("El procedimiento no devolvió filas."));
  } else {
    RowsTable(cursor, rows, fs);
  }
  return document;
}
