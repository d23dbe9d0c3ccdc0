// The history window over a small record, read as a user reads it: the list and its filters,
// the selected run's rows with their totals, Enter from a run to its rows, Esc.
#include "history/history_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "recording_ui.h"
#include "tests/history/small_record.h"
#include "tests/support/temp_folder.h"

namespace {

// The cells of a row of `view`'s model from `first` to `last`, joined by "|".
std::string Row(const QTableView& view, int row, const std::vector<int>& columns) {
  QStringList cells;
  for (const int column : columns) cells.append(view.model()->index(row, column).data().toString());
  return cells.join(u'|').toStdString();
}

std::vector<std::string> Runs(const QTableView& view) {
  std::vector<std::string> runs;
  // Date, company, prefix, period, result, rows, message.
  for (int r = 0; r < view.model()->rowCount(); ++r)
    runs.push_back(Row(view, r, {0, 4, 5, 6, 7, 8, 9}));
  return runs;
}

std::vector<std::string> Rows(const QTableView& view) {
  std::vector<std::string> rows;
  const QAbstractItemModel& model = *view.model();
  std::vector<int> columns;
  QStringList heading{""};
  for (int c = 0; c < model.columnCount(); ++c) {
    columns.push_back(c);
    heading.append(model.headerData(c, Qt::Horizontal).toString());
  }
  if (model.columnCount() > 0) rows.push_back(heading.join(u'|').toStdString());
  for (int r = 0; r < model.rowCount(); ++r) {
    rows.push_back(model.headerData(r, Qt::Vertical).toString().toStdString() + "|" +
                   Row(view, r, columns));
  }
  return rows;
}

constexpr char kDom[] =
    "04/10/2026 06:00:00|02|DOM|03/10/2026–03/10/2026|error|0|"
    "Unable to complete network request to host \"erp\".";
constexpr char kCaj2[] = "03/10/2026 21:00:00|01|CAJ2|02/10/2026–02/10/2026|nada|0|";
constexpr char kCaj1[] = "02/10/2026 20:15:00|01|CAJ1|01/10/2026–01/10/2026|contabilizado|2|";
constexpr char kCaj1Of02[] = "01/10/2026 07:00:00|02|CAJ1|30/09/2026–30/09/2026|contabilizado|1|";
constexpr char kLine4[] = "||||ilegible||Línea 4: no es JSON válido";

TEST(PostingHistoryDialog, ListsFiltersAndShowsTheSelectedRunsRowsWithTotals) {
  const struct {
    const char* name;
    const char* window_company;  // what the main window's company field holds
    const char* company;         // chosen in the filter; nullptr leaves the preset
    const char* typed_prefix;
    const char* result;
    QDate from, to;  // null: as preset (the record's first and last run)
    std::vector<std::string> runs;
  } cases[] = {
      {"everything, newest first",
       "",
       nullptr,
       "",
       "(todos)",
       {},
       {},
       {kDom, kCaj2, kCaj1, kCaj1Of02, kLine4}},
      {"preset to the window's company", "01", nullptr, "", "(todos)", {}, {}, {kCaj2, kCaj1}},
      {"a company not in the record", "07", nullptr, "", "(todos)", {}, {}, {}},
      {"another company chosen", "01", "02", "", "(todos)", {}, {}, {kDom, kCaj1Of02}},
      {"typed prefix, any case", "", nullptr, "caj1", "(todos)", {}, {}, {kCaj1, kCaj1Of02}},
      {"typed prefix start", "", nullptr, "CA", "(todos)", {}, {}, {kCaj2, kCaj1, kCaj1Of02}},
      {"failed runs", "", nullptr, "", "error", {}, {}, {kDom}},
      {"unreadable lines", "", nullptr, "", "ilegible", {}, {}, {kLine4}},
      {"run dates",
       "",
       nullptr,
       "",
       "(todos)",
       QDate(2026, 10, 2),
       QDate(2026, 10, 3),
       {kCaj2, kCaj1, kLine4}},
  };
  TempFolder folder("history");
  WriteSmallRecord(folder.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingUi ui;
    PostingHistoryDialog dialog(ui, QString::fromStdString(folder.path().string()),
                                c.window_company, CommaSettings());
    dialog.show();
    if (c.company) {
      auto* company = dialog.findChild<QComboBox*>("company");
      company->setCurrentIndex(company->findText(c.company));
    }
    QTest::keyClicks(dialog.findChild<QLineEdit*>("prefix"), c.typed_prefix);
    auto* result = dialog.findChild<QComboBox*>("result");
    result->setCurrentIndex(result->findText(c.result));
    if (c.from.isValid()) dialog.findChild<QDateEdit*>("from")->setDate(c.from);
    if (c.to.isValid()) dialog.findChild<QDateEdit*>("to")->setDate(c.to);
    EXPECT_EQ(Runs(*dialog.findChild<QTableView*>("Contabilizaciones")), c.runs);
    EXPECT_TRUE(ui.calls.empty());
  }
}

TEST(PostingHistoryDialog, EnterOnARunShowsItsRowsAndTotalsAndEscCloses) {
  TempFolder folder("history");
  WriteSmallRecord(folder.path());
  RecordingUi ui;
  PostingHistoryDialog dialog(ui, QString::fromStdString(folder.path().string()), "",
                              CommaSettings());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  auto* runs = dialog.findChild<QTableView*>("Contabilizaciones");
  auto* rows = dialog.findChild<QTableView*>("Filas de la contabilización");
  auto* detail = dialog.findChild<QLabel*>("detail");
  EXPECT_EQ(dialog.findChild<QLabel*>("status")->text().toStdString(),
            "4 contabilizaciones en " + (folder.path() / "CONTABILIZACIONES.jsonl").string() +
                ". 1 línea ilegible.");
  // The newest, failed run is selected as the window opens; the list has the focus.
  EXPECT_EQ(QApplication::focusWidget(), runs);
  EXPECT_EQ(detail->text().toStdString(),
            "Error: Unable to complete network request to host \"erp\".");
  EXPECT_EQ(Rows(*rows), std::vector<std::string>{});

  QTest::keyClick(runs, Qt::Key_Down);
  QTest::keyClick(runs, Qt::Key_Down);
  QTest::keyClick(runs, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), rows);
  EXPECT_TRUE(detail->isHidden());
  // Columns as the first row gives them; integers are not summed, decimals are in the larger scale.
  EXPECT_EQ(Rows(*rows), (std::vector<std::string>{
                             "|ASIENTO|FECHA|BASE|IVA|NOTA",
                             "1|7|01/10/2026|1000,50|190,10|",
                             "2|8|01/10/2026|2000,25|95,0100|caja; \"norte\"",
                             "Total|||3000,75|285,1100|",
                         }));

  // A run the filters hide takes its rows with it.
  auto* prefix = dialog.findChild<QLineEdit*>("prefix");
  QTest::keyClicks(prefix, "DOM");
  EXPECT_EQ(Rows(*rows), std::vector<std::string>{});
  EXPECT_FALSE(dialog.findChild<QPushButton*>("print")->isEnabled());
  prefix->clear();

  runs->setFocus();
  QTest::keyClick(runs, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(detail->text().toStdString(), "Línea 4: no es JSON válido");
  EXPECT_EQ(Rows(*rows), std::vector<std::string>{});

  QTest::keyClick(runs, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
