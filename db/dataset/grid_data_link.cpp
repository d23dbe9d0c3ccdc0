/*
 * Caches the display text of every record of the linked dataset, one vector of strings per row,
 * and answers cell requests from that cache. The exception is the active row, which is read live
 * from the fields. While the dataset inserts, the grid has one extra row at inserted_row_ that has
 * no cached texts. Reload rebuilds the cache and row placement between RowsAboutToChange and
 * RowsChanged. Scrolling only moves the active row, unless the insert position changed or the
 * record number lies past the cache.
 */
#include "db/dataset/grid_data_link.h"

TGridDataLink::TGridDataLink(std::vector<std::string> fieldNames)
    : field_names_(std::move(fieldNames)) {}

TField* TGridDataLink::Field(int column) const {
  TDataSet* dataSet = DataSet();
  if (!Active() || !dataSet || column < 0 || column >= ColumnCount()) return nullptr;
  return dataSet->FindField(field_names_[static_cast<std::size_t>(column)]);
}

int TGridDataLink::RowCount() const noexcept {
  // The row being inserted is not among the stored rows, so it adds one while it exists.
  return static_cast<int>(rows_.size()) + (inserted_row_ >= 0 ? 1 : 0);
}

int TGridDataLink::StoredRow(int row) const noexcept {
  // Rows before the inserted row map to themselves, the inserted row maps to -1, and later rows
  // shift back by one. With the inserted row at 2, row 1 maps to 1, row 2 to -1 and row 3 to 2.
  if (inserted_row_ < 0 || row < inserted_row_) return row;
  return row == inserted_row_ ? -1 : row - 1;
}

std::string TGridDataLink::Text(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return "";
  // The active row may hold unposted edits, so it is read from the fields and not from the cache.
  if (row == active_row_) {
    const TField* field = Field(column);
    return field ? field->DisplayText() : "";
  }
  const int stored = StoredRow(row);
  if (stored < 0) return "";
  return rows_[static_cast<std::size_t>(stored)][static_cast<std::size_t>(column)];
}

void TGridDataLink::Reload() {
  std::vector<std::vector<std::string>> rows;
  if (TDataSet* dataSet = Active() ? DataSet() : nullptr) {
    std::vector<TField*> fields;
    fields.reserve(static_cast<std::size_t>(ColumnCount()));
    // Fields are looked up once per column, not once per record. A name the dataset lacks gives an
    // empty column.
    for (int c = 0; c < ColumnCount(); ++c) fields.push_back(Field(c));
    dataSet->ForEachRecord([&](std::int64_t) {
      std::vector<std::string>& texts = rows.emplace_back();
      for (const TField* field : fields) texts.push_back(field ? field->DisplayText() : "");
      return true;
    });
  }
  Placing placing;
  Place(rows.size(), placing);
  // The count includes the inserted row, so listeners are told the total the grid will have after
  // the swap.
  RowsAboutToChange(static_cast<int>(rows.size()) + (placing.inserted >= 0 ? 1 : 0));
  rows_ = std::move(rows);
  active_row_ = placing.active;
  inserted_row_ = placing.inserted;
  RowsChanged();
}

bool TGridDataLink::Place(std::size_t stored, Placing& out) const {
  out = Placing{};
  const TDataSet* dataSet = Active() ? DataSet() : nullptr;
  if (!dataSet) return true;
  const std::int64_t recNo = dataSet->RecNo();
  // A record number past the stored rows means the cache is stale, and false makes DataSetScrolled
  // reload.
  if (recNo > static_cast<std::int64_t>(stored)) return false;
  if (dataSet->State() == TDataSetState::dsInsert) {
    // Appending puts the new row after every stored row. Otherwise it takes the current record's
    // place (RecNo 3 gives row 2), or row 0 when there is no record number.
    out.inserted = static_cast<int>(dataSet->Appending() ? static_cast<std::int64_t>(stored)
                                    : recNo > 0          ? recNo - 1
                                                         : 0);
    out.active = out.inserted;
  } else if (recNo > 0) {
    out.active = static_cast<int>(recNo - 1);
  }
  return true;
}

void TGridDataLink::ActiveChanged() {
  Reload();
  StateChanged();
}

void TGridDataLink::EditingChanged() {
  // The rows follow with the change of the records that comes with an insert, post or cancel.
  StateChanged();
}

void TGridDataLink::DataSetChanged() {
  Reload();
}

void TGridDataLink::DataSetScrolled() {
  Placing placing;
  // A moved or vanished inserted row changes the row count, so only a full reload keeps rows and
  // cache aligned.
  if (!Place(rows_.size(), placing) || placing.inserted != inserted_row_) return Reload();
  active_row_ = placing.active;
  ActiveRowMoved();
}

void TGridDataLink::RecordChanged(TField* field) {
  ActiveRowEdited(field);
}
