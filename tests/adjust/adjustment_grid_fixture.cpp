/*
 * Builds the bench for the adjustment grid: a dataset named CAjuste behind a data source, a window
 * whose line edit can take the focus away, and a panel that OpenEditor rebuilds over fresh rows.
 * Helpers read the current row, the cell text and the indicator glyph from the records model, and
 * send keys to whichever widget has the focus.
 */
#include "adjustment_grid_fixture.h"

#include <QApplication>
#include <QTest>

#include "adjust/records_model.h"
#include "adjustment_memory_rows.h"
#include "app/posting_form_definition.h"

AdjustmentGridTest::AdjustmentGridTest() : data_(AdjustmentRowDefs()) {
  data_.SetName("CAjuste");
  source_.SetDataSet(&data_);
  window_.resize(360, 260);
  other_ = new QLineEdit(&window_);
  other_->setGeometry(0, 0, 100, 20);
}

AdjustmentGrid& AdjustmentGridTest::OpenEditor(const FormatSettings& settings) {
  // Destroys the previous panel and its grid before the rows are reopened under them.
  adv_panel1_.reset();
  data_.Settings = settings;
  std::vector<AdjustmentRow> rows;
  for (int rate : rates_) rows.push_back({std::to_string(rate)});
  OpenAdjustmentRows(data_, rows);
  adv_panel1_ = std::make_unique<QWidget>(&window_);
  adv_panel1_->setGeometry(24, 72, 305, 169);
  panel_ = new AdjustmentPanel(source_, AdjustmentGridColumns(), ui_, settings, adv_panel1_.get());
  window_.show();
  adv_panel1_->show();
  QApplication::setActiveWindow(&window_);
  data_.Last();
  Grid().setFocus(Qt::OtherFocusReason);
  QCoreApplication::processEvents();
  // Calls made while opening are dropped, so a test sees only its own.
  ui_.calls.clear();
  return Grid();
}

int AdjustmentGridTest::CurrentRow() const {
  return Grid().Records().Link().ActiveRow();
}

std::string AdjustmentGridTest::CurrentText() const {
  return Grid().Records().Text(CurrentRow(), Grid().CurrentColumn()).toStdString();
}

Glyph AdjustmentGridTest::IndicatorGlyph() const {
  // The indicator column is served the glyph as the current row's decoration, and no other's.
  const RecordsModel& model = Grid().Records();
  for (int r = 0; r < model.rowCount(); ++r) {
    const bool decorated = !model.headerData(r, Qt::Vertical, Qt::DecorationRole).isNull();
    EXPECT_EQ(decorated, r == CurrentRow() && model.Indicator() != Glyph::kNone) << "row " << r;
  }
  return model.Indicator();
}

void AdjustmentGridTest::PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  // Keys go to the focused widget, such as an open cell editor, and to the window when nothing has
  // the focus.
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window_;
  QTest::keyClick(target, key, modifiers);
  QCoreApplication::processEvents();
}
