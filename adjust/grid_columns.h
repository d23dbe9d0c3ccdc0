// The columns of the adjustment grid and what each takes from the field it shows: its title
// (the field's display label), alignment (numbers right, everything else left), default width
// in characters, the keys its editor accepts and whether it edits a date.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <span>
#include <vector>

#include "db/dataset/field_type.h"

class QObject;
class QValidator;
class TField;

struct ColumnTraits {
  QString title;
  Qt::Alignment alignment = Qt::AlignLeft;
  int width_chars = 0;
  bool date = false;  // edited with a drop-down month calendar
  TFieldType type = TFieldType::ftUnknown;
  // Decimal columns are far wider by default than their values need: they give way when the
  // grid is too narrow for every column (FitColumnWidths).
  bool may_narrow = false;
};

// The traits of the column showing `field`; a column without a field shows `fieldName`, left.
ColumnTraits TraitsOf(const TField* field, const char* fieldName);

// Default width in pixels of a column `chars` characters wide in a font: the width of "0" times
// the characters, plus 4.
int DefaultColumnWidth(const QFontMetrics& metrics, int chars);

struct ColumnFit {
  int width = 0;  // the default width
  int least = 0;  // what its title and widest text need
  bool may_narrow = false;
};

// The widths of columns sharing `room` pixels: the default widths while they fit; otherwise the
// columns that may narrow give up the excess in equal shares, none below its least width (what
// one cannot give up the others take on). Columns that cannot narrow keep their width, so the
// total may still exceed `room`.
std::vector<int> FitColumnWidths(std::span<const ColumnFit> columns, int room);

// The characters the editor of a column of `type` takes: numbers take digits, "+" and "-", and
// decimals also the regional decimal separator; null for a column that takes any.
QValidator* CharactersOf(TFieldType type, char decimalSeparator, QObject* parent);
