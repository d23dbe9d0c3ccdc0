#include "adjustment_grid_fixture.h"

#include <QApplication>
#include <QTest>

#include "adjust/records_model.h"
#include "base/currency.h"
#include "base/date_time.h"
#include "datamodule/posting_data_definition.h"
#include "db/dataset/field.h"

namespace {

// The persistent fields of CAjuste as definitions of the memory dataset.
std::vector<TFieldDef> AdjustmentRowDefs() {
  std::vector<TFieldDef> defs;
  for (const DataComponentDefinition& d : PostingFormDataComponents()) {
    if (std::string_view(d.name) != "CAjuste") continue;
    for (const FieldDefinition& f : d.fields) {
      TFieldDef def;
      def.Name = f.field_name;
      def.Required = f.required;
      switch (f.field_class) {
        case FieldClass::kInteger:
          def.DataType = TFieldType::ftInteger;
          break;
        case FieldClass::kDate:
          def.DataType = TFieldType::ftDate;
          break;
        case FieldClass::kFMTBCD:
          def.DataType = TFieldType::ftFMTBcd;
          def.Precision = f.precision;
          def.Size = f.size;
          break;
      }
      defs.push_back(def);
    }
  }
  return defs;
}

void SetDisplayLabels(TDataSet& data) {
  for (const DataComponentDefinition& d : PostingFormDataComponents()) {
    if (std::string_view(d.name) != "CAjuste") continue;
    for (const FieldDefinition& f : d.fields) {
      data.FieldByName(f.field_name).SetDisplayLabel(f.display_label);
    }
  }
}

}  // namespace

AdjustmentGridTest::AdjustmentGridTest() : data_(AdjustmentRowDefs()) {
  data_.SetName("CAjuste");
  source_.SetDataSet(&data_);
  window_.resize(360, 260);
  other_ = new QLineEdit(&window_);
  other_->setGeometry(0, 0, 100, 20);
  adv_panel1_ = new QWidget(&window_);
  adv_panel1_->setGeometry(24, 72, 305, 169);
}

AdjustmentGridTest::~AdjustmentGridTest() {
  panel_.reset();
}

AdjustmentGrid& AdjustmentGridTest::OpenEditor(const FormatSettings& settings) {
  panel_.reset();
  data_.Close();
  data_.rows.clear();
  data_.Settings = settings;
  data_.Open();
  SetDisplayLabels(data_);
  for (int rate : rates_) {
    data_.Append();
    data_.FieldByName("AJCI_ID").SetAsInteger(0);
    data_.FieldByName("AJCI_FECINI").SetAsDateTime(EncodeDate(2026, 10, 1));
    data_.FieldByName("AJCI_FECFIN").SetAsDateTime(EncodeDate(2026, 10, 31));
    data_.FieldByName("AJCI_PORC").SetAsCurrency(Currency::FromInt(rate));
    data_.FieldByName("AJCI_FACTOR").SetAsCurrency(Currency::Parse("0.8", '.'));
    data_.Post();
  }
  panel_ = std::make_unique<AdjustmentPanel>(source_, ui_, settings, adv_panel1_);
  window_.show();
  QApplication::setActiveWindow(&window_);
  data_.Last();
  Grid().setFocus(Qt::OtherFocusReason);
  QCoreApplication::processEvents();
  ui_.calls.clear();
  return Grid();
}

int AdjustmentGridTest::CurrentRow() const {
  return Grid().Records().Link().ActiveRow();
}

int AdjustmentGridTest::CurrentColumn() const {
  return Grid().CurrentColumn();
}

std::string AdjustmentGridTest::CurrentText() const {
  return Grid().Records().Text(CurrentRow(), CurrentColumn()).toStdString();
}

QLineEdit* AdjustmentGridTest::Editor() const {
  return Grid().Editor();
}

Glyph AdjustmentGridTest::IndicatorGlyph() const {
  // The indicator column is served the glyph as the current row's decoration, and no other's.
  const RecordsModel& model = Grid().Records();
  for (int r = 0; r < model.rowCount(); ++r) {
    const bool decorated = !model.headerData(r, Qt::Vertical, Qt::DecorationRole).isNull();
    EXPECT_EQ(decorated, r == CurrentRow() && model.Indicator() != Glyph::kNone) << "row " << r;
  }
  return model.Indicator();
}

void AdjustmentGridTest::PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window_;
  QTest::keyClick(target, key, modifiers);
  QCoreApplication::processEvents();
}
