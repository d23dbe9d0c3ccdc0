/*
 * Implements the forward-only SQL datasets. Opening parses the statement text and prepares it on a
 * command of the connection, once per distinct text. It then binds parameter values by name,
 * executes the statement, and turns the cursor's columns into field definitions and one reusable
 * SQLRow. Each fetch reads a row into that SQLRow and points values_ at its bytes, which
 * GetFieldData hands to the fields without copying. UnPrepare is reached from text or connection
 * changes and from the connection's closing callbacks; it closes the dataset before releasing the
 * statement. TSQLQuery and TSQLTable supply only the statement text.
 */
#include "db/sql/sql_dataset.h"

#include <algorithm>

#include "base/date_time.h"
#include "base/exceptions.h"
#include "base/text.h"
#include "db/sql/sql_params.h"

TCustomSQLDataSet::TCustomSQLDataSet(TComponent* owner) : TDataSet(owner) {
  // Sends a lost-link failure from any prepare, execute or row read of this dataset to whichever
  // connection is set at that moment, so the connection's Connected() turns false.
  last_error_.link_lost = [this] {
    if (connection_) connection_->NoteLinkLost();
  };
}

TCustomSQLDataSet::~TCustomSQLDataSet() {
  // The cursor goes before the statement it came from, and unregistering comes last, so the
  // connection's Close or destruction never calls back into a destroyed dataset.
  Close();
  statement_.reset();
  if (connection_) connection_->RemoveClient(this);
}

void TCustomSQLDataSet::SetSQLConnection(TSQLConnection* connection) {
  if (connection == connection_) return;
  // A statement prepared on the old connection's command cannot serve the new connection, so it is
  // released before switching; setting the same connection keeps it prepared.
  UnPrepare();
  if (connection_) connection_->RemoveClient(this);
  connection_ = connection;
  if (connection_) connection_->AddClient(this);
}

void TCustomSQLDataSet::UnPrepare() {
  Close();
  statement_.reset();
  prepared_text_.clear();
}

std::int64_t TCustomSQLDataSet::LocaleCode() const {
  return connection_ ? connection_->LocaleCode() : 0;
}

void TCustomSQLDataSet::ConnectionClosing() {
  UnPrepare();
}

void TCustomSQLDataSet::ConnectionDestroyed() {
  UnPrepare();
  connection_ = nullptr;
}

void TCustomSQLDataSet::InternalOpen() {
  if (!connection_) DatabaseError("Missing SQLConnection property", this);
  std::string text = StatementText();
  if (text.empty()) DatabaseError("Missing query, table name or procedure name");
  // Opened before preparing because NewCommand requires Connected(); for TSQLTable, StatementText
  // has already opened it.
  connection_->Open();
  // Prepares again only when the text differs from the prepared one; reopening with the same text
  // reuses the command and only rebinds and executes.
  if (!statement_ || prepared_text_ != text) {
    // Reset before preparing, so a failed Prepare leaves the dataset unprepared and the next open
    // tries again.
    statement_.reset();
    const TParsedSQL parsed = ParseSQL(text);
    auto statement = std::make_unique<SQLStatement>(connection_->NewCommand(), last_error_);
    statement->Prepare(parsed.Text, static_cast<std::uint16_t>(parsed.Names.size()),
                       connection_->RowsetSize());
    // Counted so that the connection can give later commands a second driver connection once its
    // statement limit is reached.
    connection_->NoteSelectPrepared();
    statement_ = std::move(statement);
    prepared_text_ = std::move(text);
    param_names_ = parsed.Names;
  }
  Execute();

  const std::vector<SQLColumnDesc> columns = DescribeColumns(*cursor_, last_error_);
  FieldDefs().Clear();
  for (const SQLColumnDesc& column : columns) {
    TFieldDef def = ColumnFieldDef(column);
    def.Name = UniqueFieldName(FieldDefs(), column.name);
    FieldDefs().Add(std::move(def));
  }
  row_ = std::make_unique<SQLRow>(columns);
  // One null value per column, so a field read before the first fetch reports null.
  values_.assign(columns.size(), TFieldData{});
}

void TCustomSQLDataSet::InternalFieldsReady() {
  ExposeFieldValues(values_.data(), values_.size());
}

void TCustomSQLDataSet::Execute() {
  cursor_.reset();
  rows_fetched_ = 0;
  at_end_ = false;
  // The values point into the row of the previous run, so they are nulled until the new cursor's
  // first fetch.
  std::fill(values_.begin(), values_.end(), TFieldData{});
  const std::vector<SQLParamValue> params = BoundParams();
  cursor_ = statement_->Execute(params);
  if (!cursor_) DatabaseError("Cursor not returned from Query");
}

std::vector<SQLParamValue> TCustomSQLDataSet::BoundParams() const {
  std::vector<SQLParamValue> values;
  values.reserve(param_names_.size());
  for (const std::string& name : param_names_) {
    const TParam* param = params_.FindParam(name);
    // A marker with no matching parameter binds a default SQLParamValue instead of failing.
    values.push_back(param ? ToSQLParamValue(*param) : SQLParamValue{});
  }
  return values;
}

void TCustomSQLDataSet::InternalClose() {
  cursor_.reset();
  row_.reset();
  values_.clear();
  rows_fetched_ = 0;
  at_end_ = false;
}

TGetResult TCustomSQLDataSet::InternalFirst() {
  // Forward only: the first row is at hand only while nothing has moved past it.
  if (rows_fetched_ == 1 && !at_end_) return TGetResult::grOK;
  // With 3 rows read, rows_fetched_ is 3, so the statement runs again and the fetch returns row
  // one anew; with nothing read and not at end, it only fetches.
  if (rows_fetched_ > 0 || at_end_) Execute();
  return Fetch();
}

TGetResult TCustomSQLDataSet::InternalNext() {
  if (at_end_) return TGetResult::grEOF;
  return Fetch();
}

inline void TCustomSQLDataSet::TakeRowValues() {
  // A null Data is how a value says it is null, so an empty one must point somewhere.
  static constexpr std::uint8_t kNoBytes = 0;
  const SQLRow& row = *row_;
  // The column index walks values_ and the row in step, since both were sized from the same column
  // list.
  std::size_t column = 0;
  for (TFieldData& value : values_) {
    if (row.IsNull(column)) {
      value = TFieldData{};
    } else {
      const std::uint8_t* data = row.Data(column);
      value = TFieldData{data != nullptr ? data : &kNoBytes, row.Size(column)};
    }
    ++column;
  }
}

TGetResult TCustomSQLDataSet::Fetch() {
  const SQLResult r = cursor_->next();
  // Both end codes finish the rows without error; any other non-zero code is raised with the
  // cursor's text.
  if (r == kSqlEof || r == kSqlNoMoreRows) {
    at_end_ = true;
    return TGetResult::grEOF;
  }
  CheckDriver(r, cursor_.get(), last_error_);
  // The row reuses its buffers, so the views in values_ are refreshed right after.
  row_->Read(*cursor_, last_error_);
  TakeRowValues();
  ++rows_fetched_;
  return TGetResult::grOK;
}

bool TCustomSQLDataSet::GetFieldData(const TField& field, TFieldData& out) const {
  const auto no = static_cast<std::size_t>(field.FieldNo());
  // Field number 0 or below (huge after the cast), or past the last column, reads as absent.
  if (no < 1 || no > values_.size()) return false;
  out = values_[no - 1];
  return out.Data != nullptr;
}

TSQLQuery::~TSQLQuery() {
  Close();
}

void TSQLQuery::SetSQL(std::string_view text) {
  // Leading control characters and spaces are dropped before comparing, so " select 1" and "select
  // 1" count as the same text and keep the preparation.
  std::string sql = TrimLeft(text);
  if (sql == sql_) return;
  CheckInactive();
  UnPrepare();
  sql_ = std::move(sql);
  Params().ParseSQL(sql_, true);
}

TSQLTable::~TSQLTable() {
  Close();
}

void TSQLTable::SetTableName(std::string_view name) {
  if (name == table_name_) return;
  CheckInactive();
  UnPrepare();
  table_name_ = std::string(name);
}

std::string TSQLTable::StatementText() {
  // An empty result makes InternalOpen raise "Missing query, table name or procedure name".
  if (table_name_.empty() || !SQLConnection()) return {};
  // Quoting asks the driver, which needs an open connection.
  SQLConnection()->Open();
  return " select * from " + SQLConnection()->QuotedObjectName(table_name_);
}
