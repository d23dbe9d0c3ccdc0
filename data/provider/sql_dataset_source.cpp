// The provider over a dataset of the connection layer: column descriptions from its fields, row
// values as the fields' native bytes (which are the engine's own, copied straight from the SQL row
// when there is one), command texts handed to a query's SQL or a table's name.
#include <algorithm>

#include "base/exceptions.h"
#include "base/text.h"
#include "data/fields/packet_field_types.h"
#include "data/provider/dataset_provider.h"
#include "data/provider/param_packet.h"
#include "db/dataset/dataset.h"
#include "db/sql/sql_dataset.h"

using engine::DSType;

namespace {

// The values of an SQL row's columns, in the order of a packet's columns, as the packet's row
// layout reads them.
class SqlRowValues {
 public:
  // `index`: per column of the packet, the index of its value in the row (-1: always null).
  SqlRowValues(const SQLRow& row, const int* index)
      : row_(&row), index_(index), columns_(row.size()) {}

  bool IsNull(unsigned i) const {
    const auto at = static_cast<std::size_t>(index_[i]);  // -1 lands past every row's end
    return at >= columns_ || row_->IsNull(at);
  }
  const std::uint8_t* Data(unsigned i) const { return row_->Data(index_[i]); }
  std::uint32_t Size(unsigned i) const { return row_->Size(index_[i]); }

 private:
  const SQLRow* row_;
  const int* index_;
  std::size_t columns_;
};

// The common case: the packet's columns are the row's first columns, in order.
class SqlRowPrefix {
 public:
  explicit SqlRowPrefix(const SQLRow& row) : row_(&row) {}
  bool IsNull(unsigned i) const { return row_->IsNull(i); }
  const std::uint8_t* Data(unsigned i) const { return row_->Data(i); }
  std::uint32_t Size(unsigned i) const { return row_->Size(i); }

 private:
  const SQLRow* row_;
};

// An SQL row written into a packet's slot straight from the row's buffers.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): final, so never destroyed as a base
class SqlRowFiller final : public engine::DSRowFiller {
 public:
  // `rowIndex` as SqlRowValues's; `inOrder` when it maps each column to the row's column of the
  // same index.
  SqlRowFiller(const SQLRow& row, const std::vector<int>& rowIndex, bool inOrder)
      : row_(row), rowIndex_(rowIndex), inOrder_(inOrder) {}

  engine::DSStatus Fill(const engine::RowLayout& layout, std::uint8_t* slot, std::uint16_t& failed,
                        const engine::BlobSink& sink) const override {
    const std::size_t n = rowIndex_.size();
    if (layout.count() != n) return engine::kDSBadValue;
    if (inOrder_ && n <= row_.size()) {
      return layout.EncodeRow(slot, SqlRowPrefix(row_), failed, sink);
    }
    return layout.EncodeRow(slot, SqlRowValues(row_, rowIndex_.data()), failed, sink);
  }

 private:
  const SQLRow& row_;
  const std::vector<int>& rowIndex_;
  const bool inOrder_;
};

class SqlDataSetSource final : public ProviderSource {
 public:
  explicit SqlDataSetSource(TDataSet& dataSet)
      : dataSet_(dataSet), sql_(dynamic_cast<TCustomSQLDataSet*>(&dataSet)) {}

  bool Active() const override { return dataSet_.Active(); }
  void Open() override { dataSet_.Open(); }
  void Close() override { dataSet_.Close(); }
  void First() override { dataSet_.First(); }
  void Next() override { dataSet_.Next(); }
  bool Eof() const override { return dataSet_.Eof(); }
  void CheckBrowseMode() override {
    if (dataSet_.Active()) dataSet_.CheckBrowseMode();
  }

  void SetCommandText(std::string_view text) override {
    if (auto* query = dynamic_cast<TSQLQuery*>(&dataSet_)) {
      query->SetSQL(text);
    } else if (auto* table = dynamic_cast<TSQLTable*>(&dataSet_)) {
      // A table's command text is its name.
      table->SetTableName(TrimLeft(text));
    } else {
      DatabaseError("CommandText changes are not allowed");
    }
  }
  void SetParams(const std::vector<std::uint8_t>& packed) override {
    if (sql_ == nullptr) return;
    TParams params;
    UnpackParams(packed, params);
    if (PackParams(sql_->Params()) == packed) return;
    // New values call for running the statement again.
    sql_->Close();
    sql_->Params() = std::move(params);
  }
  // The statements this provider runs have no output parameters.
  std::vector<std::uint8_t> GetParams() const override { return {}; }

  std::vector<engine::DSColumn> Columns() const override;
  void PutRow(engine::IDSWriter& writer) const override;

  std::int64_t LocaleCode() const override { return sql_ != nullptr ? sql_->LocaleCode() : 0; }

 private:
  // Each column's value read through its field, for datasets that keep no SQL row.
  void PutFieldValues(engine::IDSWriter& writer) const;

  TDataSet& dataSet_;
  TCustomSQLDataSet* const sql_;  // null for other datasets
  // Per column of the packet, the index of its value in the SQL row (-1: always null), taken
  // when the columns are described so that rows are copied straight from the row's buffers.
  mutable std::vector<int> rowIndex_;
  mutable bool rowInOrder_ = false;  // rowIndex_[i] == i for every column
};

std::vector<engine::DSColumn> SqlDataSetSource::Columns() const {
  std::vector<engine::DSColumn> columns;
  columns.reserve(static_cast<std::size_t>(dataSet_.FieldCount()));
  rowIndex_.clear();
  rowInOrder_ = true;
  for (int i = 0; i < dataSet_.FieldCount(); ++i) {
    const TField& field = dataSet_.Fields(i);
    // A field whose number names no column of the row is null, as the dataset reads it.
    rowIndex_.push_back(field.FieldNo() >= 1 ? field.FieldNo() - 1 : -1);
    rowInOrder_ = rowInOrder_ && rowIndex_.back() == i;
    engine::DSColumn c;
    c.name = field.FieldName();
    const PacketFieldType travel = PacketFieldTypeOf(field.DataType());
    c.type = travel.type;
    const bool isData = field.FieldKind() == TFieldKind::fkData;
    switch (c.type) {
      case DSType::kText:
      case DSType::kBytes:
        c.size = static_cast<std::uint32_t>(std::max(field.Size(), 0));
        break;
      case DSType::kBlob:
      case DSType::kMemo:
        c.size = 0;
        break;
      default:
        c.size = engine::FixedTypeSize(c.type);
        break;
    }
    if (field.ReadOnly() || !isData) c.attrs |= engine::kColReadOnly;
    if (field.Required() && field.DataType() != TFieldType::ftAutoInc) {
      c.attrs |= engine::kColRequired;
    }
    if (field.ProviderFlags() & pfHidden) c.attrs |= engine::kColHidden | engine::kColReadOnly;
    if (!isData) c.items.push_back({"SERVER_CALC", true});
    if (field.ProviderFlags() != (pfInUpdate | pfInWhere)) {
      c.items.push_back({"PROVFLAGS", std::int64_t{field.ProviderFlags()}});
    }
    if (!field.Origin().empty()) c.items.push_back({"ORIGIN", field.Origin()});
    if (c.type == DSType::kBcd) {
      c.items.push_back({"WIDTH", std::int64_t{field.Precision()}});
      c.items.push_back({"DECIMALS", std::int64_t{field.Size()}});
    }
    if (!travel.subtype.empty()) c.items.push_back({kSubtypeItem, std::string(travel.subtype)});
    columns.push_back(std::move(c));
  }
  return columns;
}

void SqlDataSetSource::PutRow(engine::IDSWriter& writer) const {
  const SQLRow* row = sql_ != nullptr ? sql_->CurrentRow() : nullptr;
  if (row == nullptr || rowIndex_.size() != static_cast<std::size_t>(dataSet_.FieldCount())) {
    PutFieldValues(writer);
    return;
  }
  CheckWrite(writer,
             writer.PutRow(engine::kRowUnchanged, SqlRowFiller(*row, rowIndex_, rowInOrder_)));
}

void SqlDataSetSource::PutFieldValues(engine::IDSWriter& writer) const {
  CheckWrite(writer, writer.PutRowAttribute(engine::kRowUnchanged));
  for (int i = 0; i < dataSet_.FieldCount(); ++i) {
    const TField& field = dataSet_.Fields(i);
    TFieldData data;
    // A text's terminating zero, when the record keeps one, ends it in the packet too.
    CheckWrite(writer,
               field.GetData(data) ? writer.PutField(data.Data, data.Size) : writer.PutNull());
  }
}

}  // namespace

std::unique_ptr<ProviderSource> MakeProviderSource(TDataSet& dataSet) {
  return std::make_unique<SqlDataSetSource>(dataSet);
}

void TDataSetProvider::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_ && source_ != nullptr) return;
  dataSet_ = dataSet;
  source_ = dataSet != nullptr ? MakeProviderSource(*dataSet) : nullptr;
  openedByProvider_ = false;
  rowsSent_ = 0;
}
