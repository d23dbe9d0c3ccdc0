/*
 * Helpers of the in-window fixture. Connected opens the window on the test database and fills in
 * period and prefix. OpenEditor builds on Connected and presses F5. Grid, Navigator and Rows reach
 * into form_, so they need a form opened first.
 */
#include "editor_in_window_fixture.h"

#include <QDateEdit>
#include <QLineEdit>

#include "adjust/adjustment_panel.h"
#include "data/client/client_dataset.h"
#include "datamodule/posting_data_module.h"

RecordingPostingForm& EditorInWindowTest::Connected(const FormatSettings& settings) {
  RecordingPostingForm& form = OpenConnected(database_.Folder(), settings);
  form.EFecIni()->setDate(QDate(2026, 10, 1));
  form.EFecFin()->setDate(QDate(2026, 10, 31));
  form.Pref()->setText("CAJ1");
  return form;
}

AdjustmentGrid& EditorInWindowTest::OpenEditor(const FormatSettings& settings) {
  RecordingPostingForm& form = Connected(settings);
  PressKey(Qt::Key_F5);
  EXPECT_TRUE(form.AdjustmentPanelVisible());
  // gtest builds this message only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(ui_.calls.empty()) << ui_.calls.front();
  // Cleared so that each test sees only the calls its own steps cause.
  ui_.calls.clear();
  return Grid();
}

AdjustmentGrid& EditorInWindowTest::Grid() const {
  return *form_->AdjustmentEditorPanel()->Grid();
}

RecordNavigator& EditorInWindowTest::Navigator() const {
  return *form_->AdjustmentEditorPanel()->Navigator();
}

TClientDataSet& EditorInWindowTest::Rows() const {
  return form_->Data().CAjuste();
}
