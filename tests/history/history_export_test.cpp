// The history's CSV files, written through the window and read back as bytes, under a decimal
// comma and a decimal point; and the printed report of a run as a PDF file, read back as text.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QProcess>
#include <QTableView>
#include <QTextDocument>
#include <fstream>
#include <sstream>

#include "history/history_dialog.h"
#include "history/posting_report.h"
#include "history/run_rows.h"
#include "recording_ui.h"
#include "tests/history/small_record.h"
#include "tests/support/temp_folder.h"

namespace {

// Reads the file in binary mode, so the byte order mark and each "\r\n" reach the comparison
// exactly as written.
std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The point case copies the comma settings and changes only the decimal separator. The expected
// bytes show that the field separator follows it: ";" under a decimal comma, "," under a decimal
// point. A note holding ";" and quotes is quoted in both.
TEST(HistoryExport, RunsAndRowsAsCsvUnderTheRegionalSeparators) {
  FormatSettings point = CommaSettings();
  point.DecimalSeparator = '.';
  const struct {
    const char* name;
    FormatSettings fs;
    std::string runs;
    std::string rows;
  } cases[] = {
      {"decimal comma", CommaSettings(),
       "\xEF\xBB\xBF"
       "Fecha;Origen;Usuario;Servidor;Compañía;Prefijo;Desde;Hasta;Resultado;Filas;Mensaje\r\n"
       "2026-10-02 20:15:00;ventana;ANA;srv1;01;CAJ1;2026-10-01;2026-10-01;contabilizado;2;\r\n"
       "2026-10-03 21:00:00;comando;SYSDBA;srv1;01;CAJ2;2026-10-02;2026-10-02;nada;0;\r\n",
       "\xEF\xBB\xBF"
       "ASIENTO;FECHA;BASE;IVA;NOTA\r\n"
       "7;2026-10-01;1000,50;190,10;\r\n"
       "8;2026-10-01;2000,25;95,0100;\"caja; \"\"norte\"\"\"\r\n"
       "Total;;3000,75;285,1100;\r\n"},
      {"decimal point", point,
       "\xEF\xBB\xBF"
       "Fecha,Origen,Usuario,Servidor,Compañía,Prefijo,Desde,Hasta,Resultado,Filas,Mensaje\r\n"
       "2026-10-02 20:15:00,ventana,ANA,srv1,01,CAJ1,2026-10-01,2026-10-01,contabilizado,2,\r\n"
       "2026-10-03 21:00:00,comando,SYSDBA,srv1,01,CAJ2,2026-10-02,2026-10-02,nada,0,\r\n",
       "\xEF\xBB\xBF"
       "ASIENTO,FECHA,BASE,IVA,NOTA\r\n"
       "7,2026-10-01,1000.50,190.10,\r\n"
       "8,2026-10-01,2000.25,95.0100,\"caja; \"\"norte\"\"\"\r\n"
       "Total,,3000.75,285.1100,\r\n"},
  };
  TempFolder folder("history");
  WriteSmallRecord(folder.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingUi ui;
    // The window company "01" presets the filter to that company's runs, so only CAJ1 and CAJ2 are
    // exported. An empty string back from ExportRuns means the file was written.
    PostingHistoryDialog dialog(ui, QString::fromStdString(folder.path().string()), "01", c.fs);
    // The runs in view: company 01's, oldest last; then the rows of the posted one.
    ASSERT_EQ(dialog.ExportRuns(QString::fromStdString((folder.path() / "runs.csv").string())), "");
    auto* runs = dialog.findChild<QTableView*>("Contabilizaciones");
    // The list shows the newest run first: row 0 is CAJ2, with nothing posted, and row 1 is CAJ1,
    // the posted run with two rows.
    runs->setCurrentIndex(runs->model()->index(1, 0));
    ASSERT_EQ(dialog.ExportRows(QString::fromStdString((folder.path() / "rows.csv").string())), "");
    // The tables list the runs oldest first, so this reorders them. The heading is kept up to
    // `first`, then substr(second) takes the CAJ2 line through to the end with its "\r\n", then
    // substr(first, second - first) takes the CAJ1 line. The result is heading, CAJ2, CAJ1.
    std::string expectedRuns = c.runs;
    // The newest first, as the list shows them.
    const std::size_t second = expectedRuns.find("2026-10-03");
    const std::size_t first = expectedRuns.find("2026-10-02 20");
    expectedRuns = expectedRuns.substr(0, first) + expectedRuns.substr(second) +
                   expectedRuns.substr(first, second - first);
    EXPECT_EQ(Bytes(folder.path() / "runs.csv"), expectedRuns);
    EXPECT_EQ(Bytes(folder.path() / "rows.csv"), c.rows);
  }
  // A file that cannot be made answers why.
  RecordingUi ui;
  // This dialog has no folder, and the export target sits under a folder that does not exist.
  // ExportRuns must return a non-empty reason instead of "".
  const PostingHistoryDialog dialog(ui, "", "", CommaSettings());
  EXPECT_NE(
      dialog.ExportRuns(QString::fromStdString((folder.path() / "absent" / "x.csv").string())), "");
}

// The report of a run printed to a PDF file, as pdftotext reads it back.
std::string PrintedText(const std::filesystem::path& folder, const char* name,
                        const HistoryRun& run, const RunRows& rows) {
  // The server text "/srv/talvora" is passed to the report and is looked for in the printed text
  // below.
  const std::unique_ptr<QTextDocument> report =
      PostingReport("/srv/talvora", run, rows, CommaSettings());
  const std::string pdf = (folder / name).string();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  report->print(&printer);
  QProcess text;
  // With "-" as the output, pdftotext writes the text to standard output. If it cannot run, the
  // wait fails and the text comes back empty, so every search in the test fails.
  text.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
  EXPECT_TRUE(text.waitForFinished(30000));
  return text.readAllStandardOutput().toStdString();
}

TEST(HistoryExport, TheReportOfARunPrintsToAPdfWithItsFactsAndTotals) {
  TempFolder folder("history");
  WriteSmallRecord(folder.path());
  const QString record =
      QString::fromStdString((folder.path() / "CONTABILIZACIONES.jsonl").string());
  const PostingHistory history = ReadPostingHistory(record);
  ASSERT_EQ(history.runs.size(), 5u);
  // The runs come newest first with the unreadable line last, so index 0 is the failed DOM run and
  // index 2 is company 01's posted CAJ1 run by ANA.
  const HistoryRun& posted = history.runs[2];
  const std::string text =
      PrintedText(folder.path(), "posted.pdf", posted, ReadRunRows(record, posted));
  // The totals follow the rows. BASE 1000.50 + 2000.25 gives 3000,75. IVA 190.10 + 95.0100 gives
  // 285,1100, in the larger of the two scales.
  for (const char* expected : {"/srv/talvora", "Prefijo:", "01", "CAJ1", "01/10/2026–01/10/2026",
                               "ANA", "02/10/2026 20:15:00", "ventana", "contabilizado", "1000,50",
                               "3000,75", "285,1100", "Total"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  const HistoryRun& failed = history.runs[0];
  const std::string failure =
      PrintedText(folder.path(), "failed.pdf", failed, ReadRunRows(record, failed));
  // The failed run has an empty "filas", so its report carries the error and the note that no rows
  // came back.
  for (const char* expected :
       {"DOM", "02", "Error: Unable to complete network request", "no devolvió filas"}) {
    EXPECT_NE(failure.find(expected), std::string::npos) << expected << "\n" << failure;
  }
}

}  // namespace
