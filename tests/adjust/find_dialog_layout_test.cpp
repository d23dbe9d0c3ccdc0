// Where the find dialog's controls stand, at 96 dpi: the layouts must keep them at the pixels
// users know.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "adjust/find_dialog.h"

namespace {

// Matches by buddy, not by text; nullptr when no label names the control, which the test turns
// into a failed assertion.
QLabel* LabelOf(const FindTextDialog& dialog, const QWidget* control) {
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->buddy() == control) return label;
  }
  return nullptr;
}

}  // namespace

TEST(FindDialogLayout, ControlsAndTheirLabelsStandAtTheirPixels) {
  FindTextDialog dialog(nullptr);
  // Empty search text, two column names, the first one chosen.
  dialog.Open(QString(), {"F.Desde", "Porc"}, 0);
  ASSERT_EQ(dialog.logicalDpiY(), 96) << "the literal places below hold at 96 dpi only";
  const struct {
    const char* name;
    QWidget* control;
    QRect place;
    // Only the label field is left empty, so isEmpty() marks the rows that have no label.
    QRect label;  // empty for a control without a label
  } cases[] = {
      {"text", dialog.TextBox(), {72, 8, 320, 21}, {8, 11, 64, 16}},
      {"column", dialog.ColumnChoice(), {72, 36, 150, 21}, {8, 39, 64, 16}},
      {"match", dialog.MatchChoice(), {72, 64, 150, 21}, {8, 67, 64, 16}},
      {"direction", dialog.DirectionChoice(), {72, 92, 150, 21}, {8, 95, 64, 16}},
      {"match case", dialog.MatchCase(), {240, 38, 150, 18}, {}},
      {"match format", dialog.MatchFormat(), {240, 66, 150, 18}, {}},
      {"find next", dialog.FindNextButton(), {412, 8, 85, 23}, {}},
      {"close", dialog.CloseButton(), {412, 36, 85, 23}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Mapping the origin into the dialog gives the position in dialog coordinates, however deeply
    // the layouts nest the control.
    EXPECT_EQ(QRect(c.control->mapTo(&dialog, QPoint()), c.control->size()), c.place);
    // The check boxes and buttons have no label entry, so no buddy is looked up for them.
    if (c.label.isEmpty()) continue;
    const QLabel* label = LabelOf(dialog, c.control);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(QRect(label->mapTo(&dialog, QPoint()), label->size()), c.label);
  }
  // isVisibleTo judges against the dialog itself, so the check holds whether or not the dialog is
  // on screen.
  EXPECT_FALSE(dialog.TreeRow()->isVisibleTo(&dialog));
}
