// What a screen reader announces for the navigator's buttons and the find dialog's controls.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

#include "adjust/find_dialog.h"
#include "adjust/record_navigator.h"
#include "announced_name.h"
#include "recording_ui.h"

namespace {

// Each navigator button must expose a Spanish accessible name and description and carry an empty
// tooltip.
TEST(AccessibleNames, NavigatorButtonsAreNamedAndDescribedInSpanishWithoutHints) {
  RecordingUi ui;
  QWidget grid;
  RecordNavigator navigator(*new GridActions(ui, grid));
  struct Case {
    RecordNavigator::Button button;
    const char* name;
    const char* description;
  };
  const Case cases[] = {
      {RecordNavigator::kFirst, "Primero", "Va a la primera fila"},
      {RecordNavigator::kPrior, "Anterior", "Va a la fila anterior"},
      {RecordNavigator::kNext, "Siguiente", "Va a la fila siguiente"},
      {RecordNavigator::kLast, "Último", "Va a la última fila"},
      {RecordNavigator::kInsert, "Insertar", "Inserta una fila nueva antes de la actual"},
      {RecordNavigator::kDelete, "Eliminar", "Elimina la fila actual, tras confirmarlo"},
      {RecordNavigator::kCancel, "Cancelar",
       "Descarta los cambios de la fila que se está editando"},
  };
  for (const Case& c : cases) {
    QToolButton* button = navigator.ButtonAt(c.button);
    // Tags each failure with the button's object name, so a mismatch shows which of the seven
    // cases broke.
    SCOPED_TRACE(button->objectName().toStdString());
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(button);
    // ASSERT ends the test at the first button without an accessible interface, since the text
    // checks below read through it.
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->text(QAccessible::Name).toStdString(), c.name);
    EXPECT_EQ(announced->text(QAccessible::Description).toStdString(), c.description);
    // The name and description are the only text the button offers; any tooltip fails this check.
    EXPECT_TRUE(button->toolTip().isEmpty());
  }
}

// AnnouncedName gives what a screen reader would say for a control; each must equal its label's
// text, with the colon where the label has one.
TEST(AccessibleNames, EveryControlOfTheFindDialogIsAnnouncedByItsLabel) {
  FindTextDialog dialog(nullptr);
  const std::pair<QWidget*, const char*> cases[] = {
      {dialog.TextBox(), "Find What:"},       {dialog.ColumnChoice(), "Find in:"},
      {dialog.MatchChoice(), "Match:"},       {dialog.DirectionChoice(), "Search:"},
      {dialog.MatchCase(), "Match Case"},     {dialog.MatchFormat(), "Match Format"},
      {dialog.FindNextButton(), "Find next"}, {dialog.CloseButton(), "Close"},
  };
  // Every pair is checked, even after a mismatch, so one run lists all controls whose announced
  // name is wrong.
  for (const auto& [control, announced] : cases) {
    EXPECT_EQ(AnnouncedName(control).toStdString(), announced);
  }
}

}  // namespace
