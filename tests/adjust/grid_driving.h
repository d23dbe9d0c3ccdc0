// Reading and driving the adjustment grid as a user would, shared by the tests over a memory
// dataset and those in the real window.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "base/format_settings.h"

class AdjustmentGrid;

// The regional settings under which "0,75" is a decimal.
FormatSettings CommaSettings();

// The rows as the grid shows them, "F.Desde|F.Hasta|Porc|Factor" each.
std::vector<std::string> ShownRows(const AdjustmentGrid& grid);
// One column of the grid, top to bottom.
std::vector<std::string> ShownColumn(const AdjustmentGrid& grid, int column);
// Types `text` into whatever has the focus, one key at a time.
void TypeText(const QString& text);
// Makes the cell current with the mouse, as a user clicks it.
void ClickCell(AdjustmentGrid& grid, int row, int column);
