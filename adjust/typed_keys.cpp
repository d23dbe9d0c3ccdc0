/*
 * Gives an empty string when Ctrl or Alt is held, or when any character is unprintable.
 */
#include "adjust/typed_keys.h"

#include <QKeyEvent>

QString TypedText(const QKeyEvent& event) {
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return {};
  QString text = event.text();
  for (const QChar c : text) {
    if (!c.isPrint()) return {};
  }
  return text;
}
