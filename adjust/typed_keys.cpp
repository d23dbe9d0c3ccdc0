#include "adjust/typed_keys.h"

#include <QKeyEvent>

QString TypedText(const QKeyEvent& event) {
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return {};
  const QString text = event.text();
  for (const QChar c : text) {
    if (!c.isPrint()) return {};
  }
  return text;
}

bool IsWindowKey(int key) {
  return key == Qt::Key_F2 || key == Qt::Key_F5 || key == Qt::Key_Escape;
}
