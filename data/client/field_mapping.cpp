#include "data/client/field_mapping.h"

#include "data/fields/packet_field_types.h"
#include "db/dataset/dataset.h"

ExprFieldList ExprFieldsOf(const TDataSet& dataSet) {
  ExprFieldList list;
  list.reserve(static_cast<std::size_t>(dataSet.FieldCount()));
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    const TField& field = dataSet.Fields(i);
    const TFieldKind kind = field.FieldKind();
    // The expression reads the field's values as they stand in the rows the packets fill.
    list.push_back({field.FieldName(), static_cast<std::uint16_t>(field.FieldNo()),
                    PacketFieldTypeOf(field.DataType()).type,
                    kind == TFieldKind::fkData || kind == TFieldKind::fkInternalCalc});
  }
  return list;
}
