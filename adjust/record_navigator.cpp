#include "adjust/record_navigator.h"

#include <QToolButton>
#include <cmath>

#include "adjust/glyphs.h"
#include "errors/default_error_display.h"
#include "ui/ui_services.h"

std::vector<int> SpreadWidths(int total, int count, int minimum) {
  std::vector<int> widths(static_cast<std::size_t>(count > 0 ? count : 0), minimum);
  if (count <= 0) return widths;
  const int share = total / count;
  if (share < minimum) return widths;
  const int leftover = total - share * count;
  for (int i = 0; i < count; ++i) {
    // Button i takes an extra pixel when a new multiple of count/leftover begins at it.
    const int extra = (i + 1) * leftover / count - i * leftover / count;
    widths[static_cast<std::size_t>(i)] = share + extra;
  }
  return widths;
}

RecordNavigator::RecordNavigator(UiServices& ui, QWidget* parent) : QWidget(parent), ui_(ui) {
  // What a screen reader announces for each button; the bar shows no hints, so no tooltips.
  struct Names {
    const char* object;
    const char* accessible;
    const char* description;
    Glyph glyph;
  };
  static constexpr Names kNames[] = {
      {"First", "Primero", "Va a la primera fila", Glyph::kFirst},
      {"Prior", "Anterior", "Va a la fila anterior", Glyph::kPrior},
      {"Next", "Siguiente", "Va a la fila siguiente", Glyph::kNext},
      {"Last", "Último", "Va a la última fila", Glyph::kLast},
      {"Insert", "Insertar", "Inserta una fila nueva antes de la actual", Glyph::kPlus},
      {"Delete", "Eliminar", "Elimina la fila actual, tras confirmarlo", Glyph::kMinus},
      {"Cancel", "Cancelar", "Descarta los cambios de la fila que se está editando", Glyph::kCross},
  };
  for (int b = 0; b < kButtonCount; ++b) {
    auto* button = new QToolButton(this);
    button->setObjectName(kNames[b].object);
    button->setAccessibleName(QString::fromUtf8(kNames[b].accessible));
    button->setAccessibleDescription(QString::fromUtf8(kNames[b].description));
    button->setIcon(QIcon(GlyphPixmap(kNames[b].glyph)));
    button->setIconSize(QSize(11, 11));
    button->setFocusPolicy(Qt::NoFocus);
    button->setEnabled(false);
    connect(button, &QToolButton::clicked, this, [this, b] { Act(static_cast<Button>(b)); });
    buttons_[static_cast<std::size_t>(b)] = button;
  }
  for (Button repeating : {kPrior, kNext}) {
    QToolButton* button = buttons_[repeating];
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(400);
    button->setAutoRepeatInterval(100);
  }
  setFocusPolicy(Qt::NoFocus);
}

void RecordNavigator::SetDataSource(TDataSource* source) {
  TDataLink::SetDataSource(source);
  UpdateButtons();
}

void RecordNavigator::UpdateButtons() {
  const TDataSet* data = DataSet();
  const bool active = Active() && data;
  const bool canModify = active && data->CanModify();
  const bool up = active && !data->Bof();
  const bool down = active && !data->Eof();
  const bool enabled[kButtonCount] = {
      up, up, down, down, canModify, canModify && !data->IsEmpty(), canModify && Editing(),
  };
  for (int b = 0; b < kButtonCount; ++b)
    buttons_[static_cast<std::size_t>(b)]->setEnabled(enabled[b]);
}

void RecordNavigator::Act(Button button) {
  // In the order of the buttons.
  static constexpr void (TDataSet::*kActions[kButtonCount])() = {
      &TDataSet::First,  &TDataSet::Prior,  &TDataSet::Next,   &TDataSet::Last,
      &TDataSet::Insert, &TDataSet::Delete, &TDataSet::Cancel,
  };
  TDataSet* data = DataSet();
  if (!data) return;
  RunHandler(ui_, [&] {
    if (button != kDelete || ui_.Confirm("Delete record?")) (data->*kActions[button])();
  });
}

void RecordNavigator::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int minimum = static_cast<int>(std::lround(kMinButtonWidth * logicalDpiX() / 96.0));
  const std::vector<int> widths = SpreadWidths(width(), kButtonCount, minimum);
  int x = 0;
  for (int b = 0; b < kButtonCount; ++b) {
    const int width = widths[static_cast<std::size_t>(b)];
    buttons_[static_cast<std::size_t>(b)]->setGeometry(x, 0, width, height());
    x += width;
  }
}
