// The adjustment editor in the real window on a throw-away embedded company database, opened as
// a user opens it (connect, F5): for what only the window shows, and for saving to the table.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "adjust/adjustment_grid.h"
#include "adjust/record_navigator.h"
#include "grid_driving.h"
#include "posting_form_fixture.h"
#include "tests/support/test_database.h"

class TClientDataSet;

class EditorInWindowTest : public PostingFormTest {
 protected:
  explicit EditorInWindowTest(TestDatabase::Contents contents = TestDatabase::Contents::kSchema)
      : database_(contents) {
    program_commands_ = true;
  }

  // Connects and sets the period, 1 to 31 October 2026, and the prefix CAJ1.
  RecordingPostingForm& Connected(const FormatSettings& settings = FormatSettings::Default());
  // Connected, and the editor opened with F5.
  AdjustmentGrid& OpenEditor(const FormatSettings& settings = FormatSettings::Default());

  AdjustmentGrid& Grid() const;
  RecordNavigator& Navigator() const;
  TClientDataSet& Rows() const;

  std::vector<std::string> Shown() const { return ShownRows(Grid()); }
  void Type(const QString& text) { TypeText(text); }
  void Click(int row, int column) { ClickCell(Grid(), row, column); }

  TestDatabase database_;
};
