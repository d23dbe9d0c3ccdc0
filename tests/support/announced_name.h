// What a screen reader announces a control by: the label that names it (its buddy), else the
// control's own accessible name.
#pragma once

#include <QAccessible>
#include <QString>
#include <QWidget>

inline QString AnnouncedName(QWidget* control) {
  QAccessibleInterface* self = QAccessible::queryAccessibleInterface(control);
  if (!self) return {};
  const auto labels = self->relations(QAccessible::Label);
  QAccessibleInterface* name = labels.empty() ? self : labels.first().first;
  return name->text(QAccessible::Name).trimmed();
}
