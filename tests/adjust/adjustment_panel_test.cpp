// The adjustment editor panel in the real window: where it lies over the window, what opening
// it shows, the window's keys and focus order around it, the window's error handler and a save.
#include "adjust/adjustment_panel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <utility>

#include "adjust/records_model.h"
#include "app/bevel_panel.h"
#include "data/client/client_dataset.h"
#include "editor_in_window_fixture.h"

namespace {

TEST_F(EditorInWindowTest, OpeningShowsThePanelOverTheWindowWithTheLastRowCurrentAndHighlighted) {
  AdjustmentGrid& grid = OpenEditor(CommaSettings());
  ASSERT_EQ(grid.logicalDpiY(), 96) << "the literal sizes below hold at 96 dpi only";
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{"01/10/2026|31/10/2026|19|0,8", "01/10/2026|31/10/2026|5|0,8",
                                      "01/10/2026|31/10/2026|0|0,8"}));
  EXPECT_EQ(grid.Records().Link().ActiveRow(), 2);
  EXPECT_EQ(grid.CurrentColumn(), 0);
  EXPECT_EQ(QApplication::focusWidget(), &grid);
  const QRect cell = grid.visualRect(grid.Records().index(2, 0));
  EXPECT_EQ(grid.viewport()->grab().toImage().pixelColor(cell.left() + 1, cell.top() + 1),
            grid.palette().color(QPalette::Highlight));

  AdjustmentPanel& panel = *form_->AdjustmentEditorPanel();
  EXPECT_EQ(form_->AdvPanel1()->geometry(), QRect(24, 72, 305, 169));
  // Inside the one-pixel bevel: 20 pixels of caption, 18 of navigator, the grid between.
  EXPECT_EQ(panel.geometry(), QRect(1, 1, 303, 167));
  EXPECT_EQ(panel.CaptionBar()->geometry(), QRect(0, 0, 303, 20));
  EXPECT_EQ(grid.geometry(), QRect(0, 20, 303, 129));
  EXPECT_EQ(Navigator().geometry(), QRect(0, 149, 303, 18));
  std::vector<int> widths;
  for (int b = 0; b < RecordNavigator::kButtonCount; ++b) {
    widths.push_back(Navigator().ButtonAt(static_cast<RecordNavigator::Button>(b))->width());
  }
  // Two leftover pixels, spread along the bar.
  EXPECT_EQ(widths, (std::vector<int>{43, 44, 43, 43, 43, 44, 43}));
  EXPECT_EQ(panel.CaptionBar()->text(), "Tarifas");
  EXPECT_EQ(panel.CaptionBar()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  const QPalette& colours = panel.CaptionBar()->palette();
  EXPECT_EQ(colours.color(QPalette::Window), grid.palette().color(QPalette::Highlight));
  EXPECT_EQ(colours.color(QPalette::WindowText), grid.palette().color(QPalette::HighlightedText));
  // The panel lies in front of everything else in the window.
  EXPECT_EQ(form_->childAt(form_->AdvPanel1()->geometry().center()),
            grid.viewport()->childAt(
                grid.viewport()->mapFrom(form_.get(), form_->AdvPanel1()->geometry().center()))
                ?: grid.viewport());
}

TEST_F(PostingFormTest, TheGridFollowsPrefInTheFocusOrderWhileItShows) {
  InstallDefault();
  RecordingPostingForm& form = Open();
  QWidget* grid = form.AdjustmentEditorPanel()->Grid();
  form.Pref()->setFocus();
  PressKey(Qt::Key_Tab);
  EXPECT_EQ(FocusedControl(), "Servidor");
  form.ShowAdjustmentPanel();
  form.Pref()->setFocus();
  PressKey(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), grid);
  PressKey(Qt::Key_Tab);
  PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), grid);
}

// Moving from the prefix into the open editor, as F5 does or by Tab, is not leaving the field for
// the window's other controls: nothing connects anew (which would set the dates back to today and
// take the focus from the rows).
TEST_F(PostingFormTest, MovingFromThePrefixIntoTheEditorConnectsNothing) {
  InstallDefault();
  RecordingPostingForm& form = Open();
  form.ShowAdjustmentPanel();
  QWidget* grid = form.AdjustmentEditorPanel()->Grid();
  const std::pair<const char*, std::function<void()>> moves[] = {
      {"the editor opening", [&] { form.FocusAdjustmentGrid(); }},
      {"Tab", [&] { PressKey(Qt::Key_Tab); }},
  };
  for (const auto& [how, move] : moves) {
    SCOPED_TRACE(how);
    form.Pref()->setFocus(Qt::OtherFocusReason);
    move();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(form.handlers, std::vector<std::string>{});
  }
}

// With commands that record, the panel shown by hand over the closed rows.
TEST_F(PostingFormTest, CommandKeysInTheGridReachTheWindowFirst) {
  InstallDefault();
  RecordingPostingForm& form = Open();
  form.ShowAdjustmentPanel();
  form.FocusAdjustmentGrid();
  ASSERT_EQ(QApplication::focusWidget(), form.AdjustmentEditorPanel()->Grid());
  PressKey(Qt::Key_F5);
  PressKey(Qt::Key_F5, Qt::ControlModifier);
  PressKey(Qt::Key_F2);
  PressKey(Qt::Key_Escape, Qt::ShiftModifier);
  EXPECT_EQ(form.handlers,
            (std::vector<std::string>{"OpenOrSaveAdjustments", "SaveAdjustmentsBeforePosting",
                                      "SpeedButton3Click"}));
  EXPECT_TRUE(form.isVisible());
  PressKey(Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(EditorInWindowTest, EscInTheCellEditorClosesTheWindowWithoutSaving) {
  OpenEditor();
  PressKey(Qt::Key_Up);
  Type("7");
  PressKey(Qt::Key_Escape);
  EXPECT_FALSE(form_->isVisible());
  EXPECT_TRUE(ui_.calls.empty());
  form_.reset();
  EXPECT_TRUE(database_.Query("SELECT COUNT(*) FROM AJUSTE_CIERRE").at(0) == "0");
}

// Ctrl+Delete answered OK, a factor typed, then F5: the table holds exactly what the grid showed.
TEST_F(EditorInWindowTest, DeletionsAndEditsAreSentWhenF5Saves) {
  OpenEditor(CommaSettings());
  ASSERT_EQ(Shown().size(), 3u);
  Click(0, 2);
  ui_.confirm_answer = true;
  PressKey(Qt::Key_Delete, Qt::ControlModifier);
  ASSERT_EQ(Shown().size(), 2u);
  const std::vector<std::string> rates = ShownColumn(Grid(), 2);
  Click(0, 3);
  Type("0,85");  // a printable character opens the cell editor
  PressKey(Qt::Key_Down);
  PressKey(Qt::Key_F5);
  EXPECT_FALSE(form_->AdjustmentPanelVisible());
  EXPECT_TRUE(ui_.Texts("error").empty());
  form_.reset();
  std::vector<std::string> table = database_.Query(
      "SELECT CAST(AJCI_PORC AS INTEGER) || ' ' || AJCI_FACTOR FROM AJUSTE_CIERRE "
      "WHERE AJCI_FECINI = '2026-10-01'");
  std::sort(table.begin(), table.end());
  std::vector<std::string> expected = {rates[0] + " 0.8500", rates[1] + " 0.8000"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(table, expected);
}

}  // namespace
