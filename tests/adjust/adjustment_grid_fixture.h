// The editor panel over an in-memory dataset with the fields of CAjuste (as the window defines
// them), in a window of its own beside a text box that can take the focus: the grid, its cell
// editors, the incremental search, the find dialog and the navigator without a database.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "adjust/adjustment_grid.h"
#include "adjust/adjustment_panel.h"
#include "adjust/record_navigator.h"
#include "db/dataset/data_source.h"
#include "grid_driving.h"
#include "recording_ui.h"
#include "tests/db/dataset/memory_dataset.h"

class AdjustmentGridTest : public testing::Test {
 protected:
  AdjustmentGridTest();

  // Rates besides 19, 5 and 0; the rows stand in descending order of rate.
  void AddRates(const std::vector<int>& rates) { rates_.insert(rates.begin(), rates.end()); }
  void NoRates() { rates_.clear(); }
  // One row per rate, 1 to 31 October 2026, factor 0.8, the last row current and the grid
  // focused, as the editor opens. Opening again starts afresh.
  AdjustmentGrid& OpenEditor(const FormatSettings& settings = FormatSettings::Default());

  AdjustmentGrid& Grid() const { return *panel_->Grid(); }
  RecordNavigator& Navigator() const { return *panel_->Navigator(); }
  AdjustmentPanel& Panel() const { return *panel_; }
  TMemoryDataSet& Rows() { return data_; }
  // A control beside the panel that takes the focus.
  QLineEdit& Other() { return *other_; }

  std::vector<std::string> Shown() const { return ShownRows(Grid()); }
  std::vector<std::string> ShownColumn(int column) const { return ::ShownColumn(Grid(), column); }
  int CurrentRow() const;
  int CurrentColumn() const { return Grid().CurrentColumn(); }
  // The text of the grid's current cell.
  std::string CurrentText() const;
  QLineEdit* Editor() const { return Grid().Editor(); }
  // The indicator's glyph on the current row.
  Glyph IndicatorGlyph() const;
  // Sends a key press and release to the control that has the focus.
  void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void Type(const QString& text) { TypeText(text); }
  void Click(int row, int column) { ClickCell(Grid(), row, column); }

  RecordingUi ui_;

 private:
  std::set<int, std::greater<>> rates_ = {19, 5, 0};
  TMemoryDataSet data_;
  TDataSource source_;
  QWidget window_;
  QLineEdit* other_;
  std::unique_ptr<QWidget> adv_panel1_;
  AdjustmentPanel* panel_ = nullptr;
};
