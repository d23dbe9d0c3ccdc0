/*
 * Builds the navigator bar from GridActions. Each button triggers its action when clicked and
 * follows the action's enabled state, so the actions decide what runs and when.
 */
#include "adjust/record_navigator.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>

#include "adjust/glyphs.h"
#include "adjust/scaled_pixels.h"

RecordNavigator::RecordNavigator(const GridActions& actions, QWidget* parent) : QWidget(parent) {
  // What a screen reader announces for each button; the bar shows no hints, so no tooltips.
  struct Names {
    const char* accessible;
    const char* description;
    Glyph glyph;
  };
  // Indexed by the button's number, so the entries must stay in Command order, one for each of the
  // kButtonCount buttons.
  static constexpr Names kNames[] = {
      {"Primero", "Va a la primera fila", Glyph::kFirst},
      {"Anterior", "Va a la fila anterior", Glyph::kPrior},
      {"Siguiente", "Va a la fila siguiente", Glyph::kNext},
      {"Último", "Va a la última fila", Glyph::kLast},
      {"Insertar", "Inserta una fila nueva antes de la actual", Glyph::kPlus},
      {"Eliminar", "Elimina la fila actual, tras confirmarlo", Glyph::kMinus},
      {"Cancelar", "Descarta los cambios de la fila que se está editando", Glyph::kCross},
  };
  // Equal shares; the layout spreads the leftover pixels along the bar.
  auto* bar = new QHBoxLayout(this);
  bar->setContentsMargins(0, 0, 0, 0);
  bar->setSpacing(0);
  for (int b = 0; b < kButtonCount; ++b) {
    QAction* action = actions.At(static_cast<Button>(b));
    auto* button = new QToolButton(this);
    button->setObjectName(action->objectName());
    button->setAccessibleName(QString::fromUtf8(kNames[b].accessible));
    button->setAccessibleDescription(QString::fromUtf8(kNames[b].description));
    button->setIcon(QIcon(GlyphPixmap(kNames[b].glyph)));
    button->setIconSize(QSize(11, 11));
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumWidth(ScaledPixels(*this, kMinButtonWidth));
    // Ignored size policies with equal stretch make the buttons share the width whatever their
    // hints; the minimum width is 20 pixels scaled from 96 dpi.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Set once from the action's current state, then kept in step by the enabledChanged
    // connection.
    button->setEnabled(action->isEnabled());
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::enabledChanged, button, &QToolButton::setEnabled);
    bar->addWidget(button, 1);
    buttons_[static_cast<std::size_t>(b)] = button;
  }
  for (Button repeating : {kPrior, kNext}) {
    QToolButton* button = buttons_[repeating];
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(400);
    button->setAutoRepeatInterval(100);
  }
  // The bar takes no focus either, so a click between buttons also leaves the focus where it was.
  setFocusPolicy(Qt::NoFocus);
}
