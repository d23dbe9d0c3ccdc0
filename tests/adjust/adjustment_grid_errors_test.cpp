// Where the failures of the grid go: a post that fails reaches the error event of the dataset
// (which the window's wiring attaches to the error handler; here a stand-in that records), or,
// with no event attached, the default display.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "adjustment_grid_fixture.h"

namespace {

TEST_F(AdjustmentGridTest, PostingAHandAddedRowFailsThroughThePostErrorEventAndTheRowStays) {
  struct Case {
    const char* what;
    bool wired;  // an error event attached as the wiring walk attaches the handler
    std::vector<std::string> events;
    std::vector<std::string> failures;
  };
  const Case cases[] = {
      {"error event attached: it answers abort, nothing more is shown",
       true,
       {2, "CAjuste: Field 'AJCI_ID' must have a value"},
       {}},
      {"no error event: the default display", false, {}, {2, "Field 'AJCI_ID' must have a value."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenEditor();
    std::vector<std::string> events;
    Rows().OnPostError = nullptr;
    if (c.wired) {
      Rows().OnPostError = [&](TDataSet& dataSet, EDatabaseError& e, TDataAction& action) {
        events.push_back(dataSet.Name() + ": " + e.Message());
        action = TDataAction::daAbort;
      };
    }
    PressKey(Qt::Key_Down);  // a new row at the end
    PressKey(Qt::Key_Right);
    PressKey(Qt::Key_Right);
    Type("7");
    // Each way off the row tries to post it, and fails the same way.
    PressKey(Qt::Key_Up);
    Click(0, 2);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(ui_.Texts("failure"), c.failures);
    EXPECT_EQ(Rows().State(), TDataSetState::dsInsert);
    EXPECT_EQ(CurrentRow(), 3);
    EXPECT_EQ(ShownColumn(2).back(), "7");
    EXPECT_EQ(IndicatorGlyph(), Glyph::kInsert);
    // Until it is cancelled.
    QTest::mouseClick(Navigator().ButtonAt(RecordNavigator::kCancel), Qt::LeftButton);
    EXPECT_EQ(Shown().size(), 3u);
    EXPECT_EQ(Rows().State(), TDataSetState::dsBrowse);
    ui_.calls.clear();
  }
}

}  // namespace
