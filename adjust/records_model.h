// RecordsModel: the records of a data source as a table model, one row per grid row of a
// TGridDataLink (the visible records, and the one being inserted in its place), one column per
// field shown. Display and edit texts are the fields' texts; titles and alignments are the
// columns'. Vertical header sections carry no text; the active row's carries the row
// indicator's glyph as its decoration.
//
// setData writes an edit text into the active row's field with the field's text conversion. A
// text the field refuses leaves the field as it was: setData answers false and keeps the failure
// for the caller to report (TakeWriteFailure). The model is its own data link, and signals what
// the dataset does after it has told the views; a written field is told as a change of its one
// cell, so that an open editor of that cell shows the new value.
//
// Lives on the user-interface thread.
#pragma once

#include <QAbstractTableModel>
#include <exception>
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
  RecordsModel(std::vector<std::string> fieldNames, QObject* parent = nullptr);
  ~RecordsModel() override;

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

 signals:
  // Rows are about to be read again, and have been.
  void recordsAboutToChange();
  void recordsChanged();
  // The current record moved.
  void activeRowMoved();
  // Opened, closed, editing began or ended.
  void stateChanged();
  // Typed text is to be written now, through setData; a refused text fails what asked for it.
  void editedTextWanted();

 private:
  // TGridDataLink.
  void RowsAboutToChange(int newRowCount) override;
  void RowsChanged() override;
  void ActiveRowMoved() override { emit activeRowMoved(); }
  void ActiveRowEdited(TField* field) override;
  void StateChanged() override { emit stateChanged(); }
  void UpdateData() override;

  void ReadTraits();

  std::vector<std::string> field_names_;
  std::vector<ColumnTraits> traits_;
  // How the rows change between the two link hooks.
  enum class Pending { kNone, kInsert, kRemove } pending_ = Pending::kNone;
  std::exception_ptr write_failure_;
  Glyph indicator_ = Glyph::kNone;
};
