/*
 * Maps field types to the engine's column types and optional subtype text, and back, both from the
 * single table kTravels. PacketFieldTypeOf reads a compile-time array indexed by field type, while
 * FieldTypeOfColumn scans the table for a column's type and subtype. ReadFieldDefs uses that
 * reverse mapping, together with each column's size, items and flags, to rebuild a field
 * definition list.
 */
#include "data/fields/packet_field_types.h"

#include <array>
#include <string>

#include "base/text.h"

using engine::DSType;

namespace {

// A missing item, a value that is not an integer, or one outside 0..64 gives `fallback`.
std::int32_t IntItem(const engine::DSColumn& column, const char* name, std::int32_t fallback) {
  const engine::DSAttr* attr = engine::FindAttr(column.items, name);
  if (attr == nullptr) return fallback;
  const auto* n = std::get_if<std::int64_t>(&attr->value);
  return n != nullptr && *n >= 0 && *n <= 64 ? static_cast<std::int32_t>(*n) : fallback;
}

struct Travel {
  TFieldType field;
  DSType type;
  std::string_view subtype;
};

// Every field type once; the first of each engine type is its plain type, without a subtype.
constexpr Travel kTravels[] = {
    {TFieldType::ftString, DSType::kText, ""},
    {TFieldType::ftFixedChar, DSType::kText, "Fixed"},
    {TFieldType::ftWideString, DSType::kText, "WideText"},
    {TFieldType::ftSmallint, DSType::kSmallInt, ""},
    {TFieldType::ftInteger, DSType::kInteger, ""},
    {TFieldType::ftAutoInc, DSType::kInteger, "Autoinc"},
    {TFieldType::ftWord, DSType::kWord, ""},
    {TFieldType::ftLargeint, DSType::kLargeInt, ""},
    {TFieldType::ftBoolean, DSType::kLogical, ""},
    {TFieldType::ftFloat, DSType::kFloat, ""},
    {TFieldType::ftCurrency, DSType::kFloat, "Money"},
    // A decimal without a subtype is the wider kind: packets that predate the subtype said
    // nothing and were read as formatted BCD.
    {TFieldType::ftFMTBcd, DSType::kBcd, ""},
    {TFieldType::ftBCD, DSType::kBcd, "BCD"},
    {TFieldType::ftDate, DSType::kDate, ""},
    {TFieldType::ftTime, DSType::kTime, ""},
    {TFieldType::ftDateTime, DSType::kDateTime, ""},
    {TFieldType::ftTimeStamp, DSType::kDateTime, "Timestamp"},
    {TFieldType::ftBytes, DSType::kBytes, ""},
    {TFieldType::ftVarBytes, DSType::kBytes, "VarBytes"},
    {TFieldType::ftBlob, DSType::kBlob, ""},
    {TFieldType::ftMemo, DSType::kMemo, ""},
};

// The table indexed by field type: a provider asks for every field of every row it packs.
constexpr std::size_t kFieldTypes = static_cast<std::size_t>(TFieldType::ftFMTBcd) + 1;
// Built at compile time. Field types absent from kTravels keep a value-initialized entry, the same
// answer as an index past the array.
constexpr std::array<PacketFieldType, kFieldTypes> kByFieldType = [] {
  std::array<PacketFieldType, kFieldTypes> byType{};
  for (const Travel& t : kTravels) byType[static_cast<std::size_t>(t.field)] = {t.type, t.subtype};
  return byType;
}();

}  // namespace

// An index past the array, such as a type beyond ftFMTBcd, answers an empty PacketFieldType.
PacketFieldType PacketFieldTypeOf(TFieldType type) {
  const auto i = static_cast<std::size_t>(type);
  return i < kFieldTypes ? kByFieldType[i] : PacketFieldType{};
}

TFieldType FieldTypeOfColumn(const engine::DSColumn& column) {
  std::string_view subtype;
  // A subtype item that is missing or not text counts as no subtype.
  if (const engine::DSAttr* item = engine::FindAttr(column.items, kSubtypeItem)) {
    if (const auto* text = std::get_if<std::string>(&item->value)) subtype = *text;
  }
  const Travel* plain = nullptr;
  for (const Travel& t : kTravels) {
    if (t.type != column.type) continue;
    // An exact subtype match, compared with SameText, wins. Otherwise the first subtype-less entry
    // of that type is used: a kBcd column with subtype "BCD" gives ftBCD, and with no subtype or
    // an unknown one it gives ftFMTBcd.
    if (SameText(t.subtype, subtype)) return t.field;
    if (plain == nullptr && t.subtype.empty()) plain = &t;
  }
  return plain != nullptr ? plain->field : TFieldType::ftUnknown;
}

void ReadFieldDefs(const std::vector<engine::DSColumn>& columns, TFieldDefs& defs) {
  // Previous definitions are dropped, and the new ones follow the columns' order.
  defs.Clear();
  for (const engine::DSColumn& column : columns) {
    TFieldDef def;
    def.Name = column.name;
    def.DataType = FieldTypeOfColumn(column);
    // Only text and bytes columns carry a size. BCD precision and scale come from the WIDTH and
    // DECIMALS items, defaulting to 32 and 8.
    switch (column.type) {
      case DSType::kText:
      case DSType::kBytes:
        def.Size = static_cast<std::int32_t>(column.size);
        break;
      case DSType::kBcd:
        def.Precision = IntItem(column, "WIDTH", 32);
        def.Size = IntItem(column, "DECIMALS", 8);
        break;
      default:
        break;
    }
    def.Required = (column.attrs & engine::kColRequired) != 0;
    // Hidden columns are made read-only as well.
    def.ReadOnly = (column.attrs & (engine::kColReadOnly | engine::kColHidden)) != 0;
    defs.Add(std::move(def));
  }
}
