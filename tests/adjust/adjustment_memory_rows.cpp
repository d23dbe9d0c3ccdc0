/*
 * Builds an in-memory copy of the adjustment rows from the CAjuste component of the posting form's
 * data definition. CAjusteFields finds that component by name, and both public functions walk its
 * fields, so the dataset's columns and their titles come from the same list. AdjustmentRowDefs
 * gives the definitions the dataset is constructed with, and OpenAdjustmentRows then fills that
 * dataset.
 */
#include "adjustment_memory_rows.h"

#include <span>

#include "base/currency.h"
#include "base/date_time.h"
#include "datamodule/posting_data_definition.h"
#include "db/dataset/field.h"

namespace {

// A linear search in which the first component named CAjuste wins; with none, the empty span
// leaves the dataset without fields.
std::span<const FieldDefinition> CAjusteFields() {
  for (const DataComponentDefinition& component : PostingFormDataComponents()) {
    if (std::string_view(component.name) == "CAjuste") return component.fields;
  }
  return {};
}

}  // namespace

std::vector<TFieldDef> AdjustmentRowDefs() {
  std::vector<TFieldDef> defs;
  for (const FieldDefinition& field : CAjusteFields()) {
    TFieldDef def;
    def.Name = field.field_name;
    def.Required = field.required;
    // Only date and FMTBCD keep their own type; any other field class becomes an integer field.
    def.DataType = field.field_class == FieldClass::kDate     ? TFieldType::ftDate
                   : field.field_class == FieldClass::kFMTBCD ? TFieldType::ftFMTBcd
                                                              : TFieldType::ftInteger;
    def.Precision = field.precision;
    def.Size = field.size;
    defs.push_back(def);
  }
  return defs;
}

void OpenAdjustmentRows(TMemoryDataSet& data, const std::vector<AdjustmentRow>& rows) {
  // Closing and clearing first drops rows from an earlier call, so each call starts with none.
  data.Close();
  data.rows.clear();
  data.Open();
  for (const FieldDefinition& field : CAjusteFields()) {
    data.FieldByName(field.field_name).SetDisplayLabel(field.display_label);
  }
  for (const AdjustmentRow& row : rows) {
    data.Append();
    // Every row gets id 0 and the same October period; only rate and factor come from the caller.
    data.FieldByName("AJCI_ID").SetAsInteger(0);
    data.FieldByName("AJCI_FECINI").SetAsDateTime(EncodeDate(2026, 10, 1));
    data.FieldByName("AJCI_FECFIN").SetAsDateTime(EncodeDate(2026, 10, 31));
    // Parsed with '.' as the decimal separator whatever the settings, so "12.75" always reads as
    // twelve point seven five.
    data.FieldByName("AJCI_PORC").SetAsCurrency(Currency::Parse(row.rate, '.'));
    data.FieldByName("AJCI_FACTOR").SetAsCurrency(Currency::Parse(row.factor, '.'));
    data.Post();
  }
}
