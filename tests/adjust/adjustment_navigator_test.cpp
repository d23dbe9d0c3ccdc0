// The navigator bar of the adjustment editor: which buttons are enabled as the row and the state
// change, what a click does, Prior held down, and how the buttons share the bar.
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <numeric>

#include "adjustment_grid_fixture.h"

namespace {

using B = RecordNavigator;

class AdjustmentNavigatorTest : public AdjustmentGridTest {
 protected:
  // The buttons as "FPNLIDC", a letter for each enabled one and "-" for each disabled one.
  std::string Enabled() const {
    static constexpr char kLetters[] = "FPNLIDC";
    std::string out;
    for (int b = 0; b < B::kButtonCount; ++b) {
      out += Navigator().ButtonAt(static_cast<B::Button>(b))->isEnabled() ? kLetters[b] : '-';
    }
    return out;
  }
  void Click(B::Button button) {
    QTest::mouseClick(Navigator().ButtonAt(button), Qt::LeftButton);
    QCoreApplication::processEvents();
  }
};

TEST_F(AdjustmentNavigatorTest, EnabledButtonsFollowTheRowAndTheState) {
  OpenEditor();
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* enabled;
  };
  const Step steps[] = {
      {"opened: at the end", [] {}, "FP--ID-"},
      {"Up from the end", [&] { PressKey(Qt::Key_Up); }, "FPNLID-"},
      {"Up to the first row does not reach the beginning", [&] { PressKey(Qt::Key_Up); },
       "FPNLID-"},
      {"Ctrl+Home reaches it", [&] { PressKey(Qt::Key_Home, Qt::ControlModifier); }, "--NLID-"},
      {"editing", [&] { PressKey(Qt::Key_End), Type("1"); }, "--NLIDC"},
      {"Ctrl+End posts, at the end", [&] { PressKey(Qt::Key_End, Qt::ControlModifier); },
       "FP--ID-"},
      {"inserting", [&] { PressKey(Qt::Key_Insert); }, "FPNLIDC"},
      {"Cancel", [&] { Click(B::kCancel); }, "FP--ID-"},
      {"Down appends", [&] { PressKey(Qt::Key_Down); }, "FPNLIDC"},
      {"the dataset closes", [&] { Rows().Close(); }, "-------"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(Enabled(), step.enabled);
  }
}

TEST_F(AdjustmentNavigatorTest, AnEmptyRateListLeavesOnlyInsert) {
  NoRates();
  OpenEditor();
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Enabled(), "----I--");
  EXPECT_EQ(IndicatorGlyph(), Glyph::kNone);
  Click(B::kInsert);
  EXPECT_EQ(Shown(), std::vector<std::string>{"|||"});
  EXPECT_EQ(IndicatorGlyph(), Glyph::kInsert);
  EXPECT_EQ(Enabled(), "FPNLIDC");
}

TEST_F(AdjustmentNavigatorTest, ButtonsMoveTheRowsAndLeaveTheFocusWhereItWas) {
  AdjustmentGrid& grid = OpenEditor();
  struct Step {
    B::Button button;
    int row;
    std::size_t rows;
  };
  const Step steps[] = {
      {B::kFirst, 0, 3}, {B::kNext, 1, 3},   {B::kNext, 2, 3},   {B::kPrior, 1, 3},
      {B::kLast, 2, 3},  {B::kInsert, 2, 4}, {B::kCancel, 2, 3},
  };
  for (QWidget* focus : {static_cast<QWidget*>(&grid), static_cast<QWidget*>(&Other())}) {
    SCOPED_TRACE(focus->metaObject()->className());
    focus->setFocus();
    for (const Step& step : steps) {
      SCOPED_TRACE(Navigator().ButtonAt(step.button)->objectName().toStdString());
      Click(step.button);
      EXPECT_EQ(CurrentRow(), step.row);
      EXPECT_EQ(Shown().size(), step.rows);
      EXPECT_EQ(QApplication::focusWidget(), focus);
    }
  }
  EXPECT_TRUE(ui_.calls.empty());
}

TEST_F(AdjustmentNavigatorTest, DeleteAsksFirstAndDeletesOnlyOnOk) {
  OpenEditor();
  PressKey(Qt::Key_Home, Qt::ControlModifier);
  ui_.confirm_answer = false;
  Click(B::kDelete);
  EXPECT_EQ(ui_.Texts("confirm"), std::vector<std::string>{"Delete record?"});
  EXPECT_EQ(ShownColumn(2), (std::vector<std::string>{"19", "5", "0"}));
  ui_.confirm_answer = true;
  Click(B::kDelete);
  EXPECT_EQ(ShownColumn(2), (std::vector<std::string>{"5", "0"}));
  EXPECT_EQ(CurrentRow(), 0);
  EXPECT_EQ(ui_.Texts("confirm").size(), 2u);
}

// Held down, Prior moves once, then again and again: a user sees the rows run up.
TEST_F(AdjustmentNavigatorTest, PriorHeldDownRepeats) {
  AddRates({1, 2, 3, 4, 6, 7, 8, 9});
  OpenEditor();
  QToolButton* prior = Navigator().ButtonAt(B::kPrior);
  const int start = CurrentRow();
  QTest::mousePress(prior, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(CurrentRow() <= start - 3, 10000);
  QTest::mouseRelease(prior, Qt::LeftButton);
  const int released = CurrentRow();
  QTest::qWait(300);
  EXPECT_EQ(CurrentRow(), released);
}

// Equal shares of the bar, the leftover pixels one each to buttons apart from one another; too
// narrow a bar leaves every button its least width.
TEST(NavigatorLayout, ButtonsShareTheBarAndKeepTheirLeastWidth) {
  RecordingUi ui;
  QWidget grid;
  RecordNavigator bar(*new GridActions(ui, grid));
  for (const int total : {145, 100}) {
    SCOPED_TRACE(total);
    bar.setFixedSize(total, RecordNavigator::kHeight);
    bar.show();
    QCoreApplication::processEvents();
    std::vector<int> widths;
    for (int b = 0; b < RecordNavigator::kButtonCount; ++b) {
      widths.push_back(bar.ButtonAt(static_cast<RecordNavigator::Button>(b))->width());
    }
    const auto wide = std::ranges::count(widths, 21);
    EXPECT_EQ(std::ranges::count(widths, 20) + wide, 7);
    // 145 = 7 x 20 + 5 leftover pixels; 100 is too narrow for seven of 20.
    EXPECT_EQ(wide, total == 145 ? 5 : 0);
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), std::max(total, 140));
  }
}

}  // namespace
