#include "adjust/grid_columns.h"

#include <QRegularExpressionValidator>
#include <algorithm>

#include "db/dataset/field.h"

namespace {

// Edited with a month calendar: the types that hold a calendar date.
bool IsDate(TFieldType type) {
  return IsDateTimeType(type) && type != TFieldType::ftTime;
}

// Characters a field of `field`'s type is shown in by default.
int DisplayWidth(const TField& field) {
  const TFieldType type = field.DataType();
  // Twice the bytes a date takes, plus 2.
  if (type == TFieldType::ftDate) return 2 * 4 + 2;
  if (IsDate(type)) return 18;
  if (type == TFieldType::ftBCD || type == TFieldType::ftFMTBcd) {
    return field.Precision() + 1;
  }
  if (IsWholeNumberType(type)) return 11;
  if (IsDecimalType(type)) return 10;
  return field.Size() > 0 ? field.Size() : 10;
}

}  // namespace

ColumnTraits TraitsOf(const TField* field, const char* fieldName) {
  ColumnTraits traits;
  if (!field) {
    traits.title = QString::fromUtf8(fieldName);
    traits.width_chars = 10;
    return traits;
  }
  traits.title = QString::fromStdString(field->DisplayLabel());
  traits.type = field->DataType();
  const bool number = IsWholeNumberType(traits.type) || IsDecimalType(traits.type);
  traits.alignment = number ? Qt::AlignRight : Qt::AlignLeft;
  traits.width_chars = DisplayWidth(*field);
  traits.date = IsDate(traits.type);
  traits.may_narrow = IsDecimalType(traits.type);
  return traits;
}

int DefaultColumnWidth(const QFontMetrics& metrics, int chars) {
  // Less the font's overhang and plus it again, where scalable fonts have none.
  return metrics.horizontalAdvance(QLatin1Char('0')) * chars + 4;
}

std::vector<int> FitColumnWidths(std::span<const ColumnFit> columns, int room) {
  std::vector<int> widths;
  int excess = -room;
  for (const ColumnFit& column : columns) {
    widths.push_back(column.width);
    excess += column.width;
  }
  // Each round shares the excess among the columns still above their least width; a column
  // that reaches it drops out and leaves the rest of its share to the next round.
  while (excess > 0) {
    std::vector<std::size_t> giving;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (columns[c].may_narrow && widths[c] > columns[c].least) giving.push_back(c);
    }
    if (giving.empty()) break;
    const int count = static_cast<int>(giving.size());
    for (int i = 0; i < count && excess > 0; ++i) {
      const std::size_t c = giving[static_cast<std::size_t>(i)];
      // Equal shares, rounded up so that the excess is gone after one round when none is held.
      const int share = (excess + (count - i) - 1) / (count - i);
      const int given = std::min(share, widths[c] - columns[c].least);
      widths[c] -= given;
      excess -= given;
    }
  }
  return widths;
}

QValidator* CharactersOf(TFieldType type, char decimalSeparator, QObject* parent) {
  const bool whole = IsWholeNumberType(type);
  if (!whole && !IsDecimalType(type)) return nullptr;
  const QString separator = whole ? QString() : QRegularExpression::escape(QChar(decimalSeparator));
  return new QRegularExpressionValidator(QRegularExpression("[0-9+\\-" + separator + "]*"), parent);
}
