// RecordsModel: the records of a data source as a table model, one row per grid row of a
// TGridDataLink (the visible records, and the one being inserted in its place), one column per
// field shown. Display and edit texts are the fields' texts; titles and alignments are the
// columns'. Vertical header sections carry no text; the active row's carries the row
// indicator's glyph as its decoration.
//
// setData writes an edit text into the active row's field with the field's text conversion. A
// text the field refuses leaves the field as it was: setData answers false and keeps the failure
// for the caller to report (TakeWriteFailure). The model is its own data link, and hands what the
// dataset does to the owner's hooks after it has told the views; a written field is told as a
// change of its one cell, so that an open editor of that cell shows the new value.
//
// Lives on the user-interface thread.
#pragma once

#include <QAbstractTableModel>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "adjust/glyphs.h"
#include "adjust/grid_columns.h"
#include "db/dataset/grid_data_link.h"

class TDataSource;

class RecordsModel : public QAbstractTableModel, private TGridDataLink {
  Q_OBJECT

 public:
  // What the owner hears, after the views have been told.
  struct Hooks {
    std::function<void()> rows_about_to_change;  // rows are about to be read again
    std::function<void()> rows_changed;          // rows read again
    std::function<void()> active_row_moved;      // the current record moved
    std::function<void()> state_changed;         // opened, closed, editing began or ended
    std::function<void()> update_data;           // write typed text now; may throw
  };

  RecordsModel(std::vector<std::string> fieldNames, QObject* parent = nullptr);
  ~RecordsModel() override;

  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }
  // Follows `source` (null: none); the columns take their traits from its dataset's fields.
  void SetDataSource(TDataSource* source);
  const TGridDataLink& Link() const { return *this; }
  // The dataset of the source; null without one.
  TDataSet* DataSet() const { return TGridDataLink::DataSet(); }
  const ColumnTraits& Traits(int column) const {
    return traits_.at(static_cast<std::size_t>(column));
  }
  QString Text(int row, int column) const;
  // The glyph the active row's header shows; the header is told when it changes.
  void SetIndicator(Glyph glyph);
  Glyph Indicator() const { return indicator_; }
  // The failure of the last setData that could not write its text, once; null when none.
  std::exception_ptr TakeWriteFailure() { return std::exchange(write_failure_, nullptr); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  // TGridDataLink.
  void RowsAboutToChange(int newRowCount) override;
  void RowsChanged() override;
  void ActiveRowMoved() override { Call(hooks_.active_row_moved); }
  void ActiveRowEdited(TField* field) override;
  void StateChanged() override { Call(hooks_.state_changed); }
  void UpdateData() override { Call(hooks_.update_data); }
  static void Call(const std::function<void()>& hook) {
    if (hook) hook();
  }

  void ReadTraits();

  std::vector<std::string> field_names_;
  std::vector<ColumnTraits> traits_;
  // How the rows change between the two link hooks.
  enum class Pending { kNone, kInsert, kRemove } pending_ = Pending::kNone;
  Hooks hooks_;
  std::exception_ptr write_failure_;
  Glyph indicator_ = Glyph::kNone;
};
