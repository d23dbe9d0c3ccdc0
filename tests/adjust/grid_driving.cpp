/*
 * Reads the grid's text through its records model and drives it with synthetic key and mouse
 * events, the way a user would. Each typed character and each click is followed by event
 * processing, so the caller sees its effect at once.
 */
#include "grid_driving.h"

#include <QApplication>
#include <QTest>

#include "adjust/adjustment_grid.h"
#include "adjust/records_model.h"

FormatSettings CommaSettings() {
  FormatSettings settings = FormatSettings::Default();
  settings.DecimalSeparator = ',';
  return settings;
}

std::vector<std::string> ShownRows(const AdjustmentGrid& grid) {
  const RecordsModel& model = grid.Records();
  std::vector<std::string> rows;
  for (int r = 0; r < model.rowCount(); ++r) {
    std::string row;
    for (int c = 0; c < model.columnCount(); ++c) {
      // The bar goes before every cell but the first, so four cells give "a|b|c|d".
      row += (c ? "|" : "") + model.Text(r, c).toStdString();
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> ShownColumn(const AdjustmentGrid& grid, int column) {
  const RecordsModel& model = grid.Records();
  std::vector<std::string> texts;
  for (int r = 0; r < model.rowCount(); ++r) texts.push_back(model.Text(r, column).toStdString());
  return texts;
}

void TypeText(const QString& text) {
  for (const QChar c : text) {
    // The focus is looked up again for each character, so a key that moves the focus sends the
    // later characters to the new holder.
    QWidget* target = QApplication::focusWidget();
    if (c.unicode() < 0x80) {
      QTest::keyClick(target, c.toLatin1());
    } else {
      // A key of another keyboard: no key code of its own, only the character.
      QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Handles the effects of this key, such as a focus change or an opened editor, before the next
    // key is sent.
    QCoreApplication::processEvents();
  }
}

void ClickCell(AdjustmentGrid& grid, int row, int column) {
  const QModelIndex index = grid.Records().index(row, column);
  // Item views take mouse events on their viewport, so the cell's centre is given in viewport
  // coordinates.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                    grid.visualRect(index).center());
  QCoreApplication::processEvents();
}
