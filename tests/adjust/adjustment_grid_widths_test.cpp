// The editor panel at its size in the window, over the rows F5 prepares: when it opens, every
// cell of the four columns lies in view, under three regional settings and on screens of 96 and
// 144 dpi (three_screens_main.cpp); widths the user sets stay; and how an excess is shared out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <cmath>
#include <cstring>
#include <memory>

#include "adjust/adjustment_grid.h"
#include "adjust/adjustment_panel.h"
#include "adjust/grid_columns.h"
#include "adjust/records_model.h"
#include "adjustment_memory_rows.h"
#include "app/posting_form_definition.h"
#include "config/system_format_settings.h"
#include "db/dataset/data_source.h"
#include "recording_ui.h"
#include "tests/db/dataset/memory_dataset.h"

namespace {

// AdvPanel1 shown on `screen` with the window's font (a sans face 11 pixels high at 96 dpi),
// holding the editor over `rows` rows: the rates 19, 5 and 0 with factor 0.8 that F5 prepares,
// then wider numbers, then as many more rates as asked; the last row current.
class ShownEditor {
 public:
  ShownEditor(QScreen* screen, const char* locale, int rows = 4) : data_(AdjustmentRowDefs()) {
    data_.Settings = FormatSettingsFromLocale(QLocale(locale));
    const char* rates[] = {"19", "5", "0", "12.75", "16", "10", "8", "4", "3", "2", "1", "0.5"};
    std::vector<AdjustmentRow> shown;
    for (const char* rate : std::span(rates).first(static_cast<std::size_t>(rows))) {
      shown.push_back({rate, std::strlen(rate) > 2 ? "0.8125" : "0.8"});
    }
    OpenAdjustmentRows(data_, shown);
    source_.SetDataSet(&data_);
    const double scale = screen->logicalDotsPerInch() / 96.0;
    auto px = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
    host_.setScreen(screen);
    host_.move(screen->geometry().topLeft());
    const ControlDefinition& bounds = PostingFormControl("AdvPanel1");
    host_.resize(px(bounds.width), px(bounds.height));
    QFont font;
    font.setFamilies({"Liberation Sans", "DejaVu Sans"});
    font.setPixelSize(px(11));
    host_.setFont(font);
    panel_ = new AdjustmentPanel(source_, AdjustmentGridColumns(), ui_, data_.Settings, &host_);
    host_.show();
  }

  AdjustmentGrid& Grid() const { return *panel_->Grid(); }
  QWidget& Host() { return host_; }

 private:
  RecordingUi ui_;
  TMemoryDataSet data_;
  TDataSource source_;
  QWidget host_;
  AdjustmentPanel* panel_;
};

std::vector<int> Widths(const AdjustmentGrid& grid) {
  std::vector<int> widths;
  for (int c = 0; c < grid.Records().columnCount(); ++c) widths.push_back(grid.columnWidth(c));
  return widths;
}

TEST(AdjustmentGridWidths, EveryCellLiesInViewAndShowsItsWholeTextWhenTheEditorOpens) {
  struct Screen {
    const char* name;
    int dpi;
    qreal ratio;
  };
  const Screen screens[] = {{"at96", 96, 1.0}, {"at144", 144, 1.0}, {"scaled144", 96, 1.5}};
  for (const Screen& screen : screens) {
    QScreen* on = nullptr;
    for (QScreen* s : QGuiApplication::screens()) on = s->name() == screen.name ? s : on;
    ASSERT_NE(on, nullptr) << screen.name << ": run under three_screens_main";
    // Twelve rows take more than the grid's height: a vertical scroll bar narrows the view.
    for (const auto& [locale, rows] :
         {std::pair{"es_CO", 4}, {"en_US", 4}, {"de_DE", 4}, {"es_CO", 12}}) {
      SCOPED_TRACE(std::string(screen.name) + " " + locale + " " + std::to_string(rows));
      ShownEditor editor(on, locale, rows);
      const AdjustmentGrid& grid = editor.Grid();
      ASSERT_EQ(grid.logicalDpiY(), screen.dpi);
      ASSERT_EQ(grid.devicePixelRatio(), screen.ratio);
      const RecordsModel& model = grid.Records();
      const QRect view = grid.viewport()->rect();
      const QFontMetrics metrics = grid.fontMetrics();
      for (int c = 0; c < model.columnCount(); ++c) {
        const QString title = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_GT(grid.columnWidth(c), metrics.horizontalAdvance(title)) << title.toStdString();
        for (int r = 0; r < model.rowCount(); ++r) {
          // Across: rows below the view's bottom are in reach by scrolling down.
          const QRect cell = grid.visualRect(model.index(r, c));
          EXPECT_TRUE(cell.left() >= view.left() && cell.right() <= view.right())
              << r << "," << c << " " << view.width();
          EXPECT_GT(grid.columnWidth(c), metrics.horizontalAdvance(model.Text(r, c)))
              << model.Text(r, c).toStdString();
        }
      }
    }
  }
}

TEST(AdjustmentGridWidths, WidthsTheUserSetsStayWhenTheEditorOpensAgain) {
  ShownEditor editor(QGuiApplication::primaryScreen(), "es_CO");
  AdjustmentGrid& grid = editor.Grid();
  grid.horizontalHeader()->resizeSection(3, grid.columnWidth(3) + 30);
  const std::vector<int> set = Widths(grid);
  editor.Host().hide();
  editor.Host().show();
  EXPECT_EQ(Widths(grid), set);
}

TEST(FitColumnWidths, OnlyColumnsThatMayNarrowGiveWayAndNoneBelowItsLeast) {
  struct Case {
    const char* what;
    int room;
    std::vector<ColumnFit> columns;
    std::vector<int> widths;
  };
  const Case cases[] = {
      {"just enough", 260, {{60, 40, false}, {100, 30, true}, {100, 30, true}}, {60, 100, 100}},
      {"odd excess", 209, {{60, 40, false}, {100, 30, true}, {100, 30, true}}, {60, 74, 75}},
      {"a least holds", 160, {{60, 40, false}, {100, 70, true}, {100, 20, true}}, {60, 70, 30}},
      {"all at least", 50, {{60, 40, false}, {100, 70, true}, {100, 20, true}}, {60, 70, 20}},
      {"none may narrow", 50, {{60, 40, false}, {100, 30, false}}, {60, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FitColumnWidths(c.columns, c.room), c.widths);
  }
}

}  // namespace
