/*
 * Adapts a TGridDataLink to Qt's table model: the link's grid rows become rows and the named
 * fields become columns. The link's hooks become the model's begin and end row calls, dataChanged,
 * and the model's own signals. RowsAboutToChange and RowsChanged come as a pair, and pending_
 * carries which begin call the first made so that the second can make the matching end call.
 * Column traits are read from the dataset's fields at construction and again on every
 * SetDataSource. UpdateData makes the editors write through setData, and rethrows any refusal that
 * setData kept.
 */
#include "adjust/records_model.h"

#include "db/dataset/data_source.h"
#include "db/dataset/field.h"

// Bases are initialised before members, so the link is built from fieldNames before field_names_
// moves them away.
RecordsModel::RecordsModel(std::vector<std::string> fieldNames, QObject* parent)
    : QAbstractTableModel(parent), TGridDataLink(fieldNames), field_names_(std::move(fieldNames)) {
  ReadTraits();
}

RecordsModel::~RecordsModel() {
  // Blocked first, so that nothing emitted while the link lets go of its source reaches a view of
  // a model being destroyed.
  blockSignals(true);
  TGridDataLink::SetDataSource(nullptr);
}

void RecordsModel::SetDataSource(TDataSource* source) {
  TGridDataLink::SetDataSource(source);
  ReadTraits();
  // Every column header is announced, since ReadTraits may have given each column a new title and
  // alignment.
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void RecordsModel::ReadTraits() {
  // One entry per field name, in order, so that Traits(column) lines up with the columns. A
  // missing dataset, or a name it lacks, gives TraitsOf a null field.
  traits_.clear();
  const TDataSet* dataSet = TGridDataLink::DataSet();
  for (const std::string& name : field_names_) {
    // Persistent fields are there also while the dataset is closed.
    const TField* field = dataSet ? dataSet->FindField(name) : nullptr;
    traits_.push_back(TraitsOf(field, name.c_str()));
  }
}

QString RecordsModel::Text(int row, int column) const {
  return QString::fromStdString(TGridDataLink::Text(row, column));
}

int RecordsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : RowCount();
}

int RecordsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount();
}

QVariant RecordsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return Text(index.row(), index.column());
    case Qt::TextAlignmentRole:
      // The column's horizontal alignment is combined with vertical centring.
      return QVariant::fromValue(Traits(index.column()).alignment | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant RecordsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    // Only the active row's section gets a decoration, and only while a glyph other than kNone is
    // set; every other section and role gets an empty QVariant.
    const bool shown = role == Qt::DecorationRole && section == ActiveRow();
    return shown && indicator_ != Glyph::kNone ? QVariant(GlyphPixmap(indicator_)) : QVariant();
  }
  if (section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return Traits(section).title;
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags RecordsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

void RecordsModel::SetIndicator(Glyph glyph) {
  indicator_ = glyph;
  // The active row may have moved as well: every row's decoration may have changed.
  if (rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

bool RecordsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Cleared first, so that TakeWriteFailure reports only this call's refusal.
  write_failure_ = nullptr;
  // Edits outside the active row, of other roles or of invalid indexes are refused without keeping
  // a failure.
  if (role != Qt::EditRole || !index.isValid() || index.row() != ActiveRow()) return false;
  TField* field = Field(index.column());
  if (!field) return false;
  try {
    field->SetText(value.toString().toStdString());
  } catch (...) {
    write_failure_ = std::current_exception();
    return false;
  }
  return true;
}

// Example: going from 5 rows to 8 announces rows 5..7 as inserted, and going from 8 to 3 announces
// rows 3..7 as removed. Equal counts announce nothing, and pending_ stays kNone.
void RecordsModel::RowsAboutToChange(int newRowCount) {
  emit recordsAboutToChange();
  const int old = rowCount();
  pending_ = Pending::kNone;
  if (newRowCount > old) {
    beginInsertRows(QModelIndex(), old, newRowCount - 1);
    pending_ = Pending::kInsert;
  } else if (newRowCount < old) {
    beginRemoveRows(QModelIndex(), newRowCount, old - 1);
    pending_ = Pending::kRemove;
  }
}

void RecordsModel::RowsChanged() {
  if (pending_ == Pending::kInsert) endInsertRows();
  if (pending_ == Pending::kRemove) endRemoveRows();
  pending_ = Pending::kNone;
  // Every cell is marked changed, since the rows' records may all have been read again.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  emit recordsChanged();
}

// A field shown in a column announces only that cell. A null or unshown field announces the whole
// active row, and no active row (negative) announces nothing.
void RecordsModel::ActiveRowEdited(TField* field) {
  const int row = ActiveRow();
  if (row < 0) return;
  for (int column = 0; column < columnCount(); ++column) {
    if (field && Field(column) == field) {
      const QModelIndex cell = index(row, column);
      emit dataChanged(cell, cell);
      return;
    }
  }
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void RecordsModel::UpdateData() {
  // Editors write through setData while this signal runs. A refusal kept there is taken and
  // rethrown to whatever asked the link to update.
  emit editedTextWanted();
  if (std::exception_ptr failure = TakeWriteFailure()) std::rethrow_exception(failure);
}
