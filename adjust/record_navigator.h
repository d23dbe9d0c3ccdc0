// RecordNavigator: the navigator bar DBNavigator1, seven buttons for the first seven commands of
// the grid's actions, left to right: First, Prior, Next, Last, Insert, Delete and Cancel, each
// with a glyph that is greyed while its action is disabled. They share the bar's width equally
// (at least 20 by 18 pixels each), the leftover pixels widening single buttons spread along the
// bar. Held down, Prior and Next repeat after 400 ms and then every 100 ms.
//
// The buttons take no focus, so a click leaves the keyboard focus where it was; they show no
// hints.
#pragma once

#include <QWidget>
#include <array>

#include "adjust/grid_actions.h"

class QToolButton;

class RecordNavigator : public QWidget {
  Q_OBJECT

 public:
  using Button = GridActions::Command;
  using enum GridActions::Command;
  static constexpr int kButtonCount = GridActions::kNavigatorButtons;

  RecordNavigator(const GridActions& actions, QWidget* parent = nullptr);

  QToolButton* ButtonAt(Button button) const { return buttons_[button]; }

  // Pixels at 96 dpi.
  static constexpr int kMinButtonWidth = 20;
  static constexpr int kHeight = 18;

 private:
  std::array<QToolButton*, kButtonCount> buttons_{};
};
