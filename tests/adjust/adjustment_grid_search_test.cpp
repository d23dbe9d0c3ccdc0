// The incremental search (Ctrl+F) and the find dialog (Ctrl+F twice), over more rates than the
// usual three so that texts repeat their leading digits.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "adjust/find_dialog.h"
#include "adjust/records_model.h"
#include "adjustment_grid_fixture.h"

namespace {

// The rate column's index in the model: "Porc" stands third, after the two dates, and every search
// below must leave the current column here.
constexpr int kPorc = 2;

class AdjustmentGridSearchTest : public AdjustmentGridTest {
 protected:
  // Rows, top to bottom: 19, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0; the last current, "Porc"
  // the current column.
  AdjustmentGrid& OnPorc() {
    // With the three default rates 19, 5 and 0, these give thirteen rows in descending order, so
    // row 0 is 19, row 1 is 11, row 2 is 10, row 7 is 5, row 11 is 1 and row 12 is 0; several
    // rates share a leading 1.
    AddRates({1, 2, 3, 4, 6, 7, 8, 9, 10, 11});
    AdjustmentGrid& grid = OpenEditor();
    // The editor opens on column 0, so two Rights reach column 2.
    PressKey(Qt::Key_Right);
    PressKey(Qt::Key_Right);
    return grid;
  }
  FindTextDialog& OpenDialog() {
    // The first Ctrl+F starts the incremental search; the second, while it runs, ends it and opens
    // the find dialog.
    PressKey(Qt::Key_F, Qt::ControlModifier);
    PressKey(Qt::Key_F, Qt::ControlModifier);
    FindTextDialog* dialog = Grid().FindDialog();
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }
  void FindNext(FindTextDialog& dialog, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Modifiers go with the click because Ctrl held on Find Next reverses the direction;
    // processing events afterwards lets the move reach the grid before the caller checks the row.
    QTest::mouseClick(dialog.FindNextButton(), Qt::LeftButton, modifiers);
    QCoreApplication::processEvents();
  }
};

TEST_F(AdjustmentGridSearchTest, IncrementalSearchFollowsTheTypedTextThroughTheColumn) {
  AdjustmentGrid& grid = OnPorc();
  PressKey(Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(grid.Searching());
  EXPECT_EQ(IndicatorGlyph(), Glyph::kSearch);
  EXPECT_EQ(grid.SearchText(), "");
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* text;
    int row;
  };
  // Traced over the rows above: "1" hits 19 at row 0, "11" hits row 1, "115" matches nothing so
  // the text stays "11", Ctrl+Enter from row 2 skips 9 down to 2 and lands on 1 at row 11, and the
  // pasted "0" makes "10", found again from the top at row 2.
  const Step steps[] = {
      {"1 finds the first row from the top", [&] { Type("1"); }, "1", 0},
      {"a second 1", [&] { Type("1"); }, "11", 1},
      {"a miss keeps the text and the row", [&] { Type("5"); }, "11", 1},
      {"Backspace drops a character and does not search", [&] { PressKey(Qt::Key_Backspace); }, "1",
       1},
      {"Ctrl+Enter: the next row down", [&] { PressKey(Qt::Key_Return, Qt::ControlModifier); }, "1",
       2},
      {"Ctrl+Enter again", [&] { PressKey(Qt::Key_Return, Qt::ControlModifier); }, "1", 11},
      {"Ctrl+Shift+Enter: the next row up",
       [&] { PressKey(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier); }, "1", 2},
      {"Ctrl+V appends the clipboard and searches from the top",
       [&] {
         // The clipboard is filled before the paste key, since the search appends what it holds.
         QGuiApplication::clipboard()->setText("0");
         PressKey(Qt::Key_V, Qt::ControlModifier);
       },
       "10", 2},
      {"Shift+Insert likewise, a miss",
       [&] {
         QGuiApplication::clipboard()->setText("7");
         PressKey(Qt::Key_Insert, Qt::ShiftModifier);
       },
       "10", 2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    // After each step the search still runs, the column never moves, and no cell editor opens:
    // typed keys go to the search text, not to the cell.
    EXPECT_TRUE(grid.Searching());
    EXPECT_EQ(grid.SearchText().toStdString(), step.text);
    EXPECT_EQ(CurrentRow(), step.row);
    EXPECT_EQ(CurrentColumn(), kPorc);
    EXPECT_EQ(Editor(), nullptr);
  }
  // Any other move ends it.
  PressKey(Qt::Key_Down);
  // Down from row 2 moves on to row 3 as in browsing and ends the search.
  EXPECT_FALSE(grid.Searching());
  EXPECT_EQ(CurrentRow(), 3);
  EXPECT_EQ(IndicatorGlyph(), Glyph::kBrowse);
  EXPECT_EQ(Rows().State(), TDataSetState::dsBrowse);
  EXPECT_TRUE(ui_.calls.empty());
}

TEST_F(AdjustmentGridSearchTest, EnterEndsTheSearchAndMovesToTheNextCell) {
  AdjustmentGrid& grid = OnPorc();
  PressKey(Qt::Key_F, Qt::ControlModifier);
  Type("5");
  // Counting down from 19 (19, 11, 10, 9, 8, 7, 6, 5), the first rate starting with "5" stands at
  // row 7.
  EXPECT_EQ(CurrentRow(), 7);
  PressKey(Qt::Key_Return);
  EXPECT_FALSE(grid.Searching());
  EXPECT_EQ(CurrentRow(), 7);
  // Enter ends the search and then acts as in browsing, moving one column to the right on the same
  // row.
  EXPECT_EQ(CurrentColumn(), kPorc + 1);
}

TEST_F(AdjustmentGridSearchTest, CtrlFInTheEditorClosesItAndStartsTheSearch) {
  AdjustmentGrid& grid = OnPorc();
  // Without a search running, typing opens the cell editor on the current row, the row of 0, with
  // "4" in it.
  Type("4");
  ASSERT_NE(Editor(), nullptr);
  PressKey(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_TRUE(grid.Searching());
  // What was typed went into the row as the editor closed.
  EXPECT_EQ(Rows().FieldByName("AJCI_PORC").AsString(), "4");
}

TEST_F(AdjustmentGridSearchTest, TwoCtrlFOpenTheFindDialogWithAnEmptyTextAndTheColumns) {
  AdjustmentGrid& grid = OnPorc();
  PressKey(Qt::Key_F, Qt::ControlModifier);
  // The typed "1" is not carried into the dialog: its text box opens empty.
  Type("1");
  FindTextDialog& dialog = OpenDialog();
  EXPECT_FALSE(grid.Searching());
  ASSERT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.isModal());
  EXPECT_EQ(dialog.windowTitle(), "Find text");
  ASSERT_EQ(dialog.logicalDpiY(), 96) << "the literal size below holds at 96 dpi only";
  EXPECT_EQ(dialog.size(), QSize(505, 124));
  EXPECT_EQ(dialog.TextBox()->currentText(), "");
  QStringList columns;
  for (int i = 0; i < dialog.ColumnChoice()->count(); ++i)
    columns << dialog.ColumnChoice()->itemText(i);
  EXPECT_EQ(columns, (QStringList{"F.Desde", "F.Hasta", "Porc", "Factor", "<All>"}));
  // The column choice starts at the grid's current column; "<All>" follows the model's columns in
  // the list.
  EXPECT_EQ(dialog.ColumnChoice()->currentText(), "Porc");
  EXPECT_EQ(dialog.MatchChoice()->currentText(), "From any part of field");
  QStringList matches;
  for (int i = 0; i < dialog.MatchChoice()->count(); ++i)
    matches << dialog.MatchChoice()->itemText(i);
  EXPECT_EQ(matches,
            (QStringList{"From any part of field", "Whole field", "From beging of field"}));
  EXPECT_EQ(dialog.DirectionChoice()->currentText(), "All");
  EXPECT_FALSE(dialog.MatchCase()->isChecked());
  EXPECT_TRUE(dialog.MatchFormat()->isChecked());
  QTest::keyClick(dialog.TextBox(), Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(AdjustmentGridSearchTest, FindNextWalksTheRowsAsTheDirectionSays) {
  OnPorc();
  FindTextDialog& dialog = OpenDialog();
  // The match stays at its default, "From any part of field", so 19, 11, 10 and 1 match, at rows
  // 0, 1, 2 and 11; 9 down to 2 and 0 do not.
  dialog.TextBox()->setEditText("1");
  struct Step {
    const char* what;
    std::function<void()> act;
    int row;
  };
  const Step steps[] = {
      {"All starts at the first row", [&] { FindNext(dialog); }, 0},
      {"after a find with All, Down", [&] { FindNext(dialog); }, 1},
      {"Down again", [&] { FindNext(dialog); }, 2},
      {"Down to the last match", [&] { FindNext(dialog); }, 11},
      {"nothing further down: the row stays", [&] { FindNext(dialog); }, 11},
      {"Ctrl reverses Down to Up", [&] { FindNext(dialog, Qt::ControlModifier); }, 2},
      {"Up", [&] { dialog.DirectionChoice()->setCurrentText("Up"), FindNext(dialog); }, 1},
      {"Ctrl reverses Up to Down", [&] { FindNext(dialog, Qt::ControlModifier); }, 2},
      {"All again, from the top",
       [&] { dialog.DirectionChoice()->setCurrentText("All"), FindNext(dialog); }, 0},
      {"Ctrl reverses All to Up: nothing above the first row",
       [&] { dialog.TextBox()->setEditText("1"), FindNext(dialog, Qt::ControlModifier); }, 0},
      {"Whole field",
       [&] { dialog.MatchChoice()->setCurrentText("Whole field"), FindNext(dialog); }, 11},
      {"From the beginning",
       [&] {
         // Choosing Up and then All again makes this an All search, which starts at the first row:
         // 19 begins with "1", so row 0; the Enter after it goes on down to 11 at row 1.
         dialog.MatchChoice()->setCurrentText("From beging of field");
         dialog.DirectionChoice()->setCurrentText("Up");
         dialog.DirectionChoice()->setCurrentText("All");
         FindNext(dialog);
       },
       0},
      {"Enter in the text box finds too",
       [&] { QTest::keyClick(dialog.TextBox()->lineEdit(), Qt::Key_Return); }, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    // Find Next never closes the dialog, found or not.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(CurrentRow(), step.row);
    EXPECT_EQ(CurrentColumn(), kPorc);
  }
  EXPECT_TRUE(ui_.calls.empty());
}

TEST_F(AdjustmentGridSearchTest, AllColumnsAreSearchedLeftToRightAndTheFoundColumnBecomesCurrent) {
  AdjustmentGrid& grid = OnPorc();
  FindTextDialog& dialog = OpenDialog();
  dialog.ColumnChoice()->setCurrentText("<All>");
  struct Step {
    const char* text;
    const char* match;
    int row, column;
  };
  const Step steps[] = {
      {"31/10", "From any part of field", 0, 1},
      {"19", "From any part of field", 0, 2},
      {"1", "From any part of field", 0, 0},  // in the start date, left of the rate
      {"8", "Whole field", 4, 2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    dialog.TextBox()->setEditText(step.text);
    dialog.MatchChoice()->setCurrentText(step.match);
    FindNext(dialog);
    EXPECT_EQ(CurrentRow(), step.row);
    EXPECT_EQ(CurrentColumn(), step.column);
  }
  // The searched texts stay in the drop-down, each once, and the dialog keeps its settings.
  dialog.TextBox()->setEditText("31/10");
  // The repeated "31/10" is already in the drop-down and is not added twice, so four texts remain.
  FindNext(dialog);
  dialog.CloseButton()->click();
  EXPECT_FALSE(dialog.isVisible());
  // The test platform does not give the window its activation back by itself.
  QApplication::setActiveWindow(grid.window());
  ASSERT_EQ(QApplication::focusWidget(), &grid);
  // Home puts the grid on column 0, so the reopened dialog's column choice follows it to
  // "F.Desde", while the match choice keeps "Whole field".
  PressKey(Qt::Key_Home);
  FindTextDialog& again = OpenDialog();
  // Reopening shows the same dialog object, which is why its history and settings carry over.
  EXPECT_EQ(&again, &dialog);
  EXPECT_TRUE(again.isVisible());
  EXPECT_EQ(again.TextBox()->currentText(), "");
  QStringList searched;
  for (int i = 0; i < again.TextBox()->count(); ++i) searched << again.TextBox()->itemText(i);
  EXPECT_EQ(searched, (QStringList{"31/10", "19", "1", "8"}));
  EXPECT_EQ(again.ColumnChoice()->currentText(), "F.Desde");
  EXPECT_EQ(again.MatchChoice()->currentText(), "Whole field");
}

}  // namespace
