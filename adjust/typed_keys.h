// What a key press means to the adjustment grid, apart from what it is bound to: the modifiers
// that count, and the text it types.
#pragma once

#include <QString>
#include <Qt>

class QKeyEvent;

// The modifiers the grid tells keys apart by (not the keypad's).
constexpr Qt::KeyboardModifiers kKeyModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Text a key types: printable characters, without Ctrl or Alt; empty for any other key.
QString TypedText(const QKeyEvent& event);
