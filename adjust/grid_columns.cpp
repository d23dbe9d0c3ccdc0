#include "adjust/grid_columns.h"

#include <algorithm>

#include "db/dataset/field.h"

namespace {

constexpr const char* kFields[] = {"AJCI_FECINI", "AJCI_FECFIN", "AJCI_PORC", "AJCI_FACTOR"};

bool IsWholeNumber(TFieldType type) {
  return type == TFieldType::ftSmallint || type == TFieldType::ftInteger ||
         type == TFieldType::ftWord || type == TFieldType::ftLargeint ||
         type == TFieldType::ftAutoInc;
}

bool IsDecimal(TFieldType type) {
  return type == TFieldType::ftFloat || type == TFieldType::ftCurrency ||
         type == TFieldType::ftBCD || type == TFieldType::ftFMTBcd;
}

bool IsDate(TFieldType type) {
  return type == TFieldType::ftDate || type == TFieldType::ftDateTime ||
         type == TFieldType::ftTimeStamp;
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
  if (IsWholeNumber(type)) return 11;
  if (IsDecimal(type)) return 10;
  return field.Size() > 0 ? field.Size() : 10;
}

}  // namespace

std::span<const char* const> AdjustmentGridFields() {
  return kFields;
}

ColumnTraits TraitsOf(const TField* field, const char* fieldName) {
  ColumnTraits traits;
  if (!field) {
    traits.title = QString::fromUtf8(fieldName);
    traits.width_chars = 10;
    return traits;
  }
  traits.title = QString::fromStdString(field->DisplayLabel());
  traits.type = field->DataType();
  const bool number = IsWholeNumber(traits.type) || IsDecimal(traits.type);
  traits.alignment = number ? Qt::AlignRight : Qt::AlignLeft;
  traits.width_chars = DisplayWidth(*field);
  traits.date = IsDate(traits.type);
  traits.may_narrow = IsDecimal(traits.type);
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

bool AcceptsCharacter(TFieldType type, QChar c, char decimalSeparator) {
  const bool whole = IsWholeNumber(type);
  if (!whole && !IsDecimal(type)) return true;
  if (c.unicode() < 0x20) return true;  // control characters are the editor's own keys
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
  if (c == QLatin1Char('+') || c == QLatin1Char('-')) return true;
  return !whole && c == QLatin1Char(decimalSeparator);
}
