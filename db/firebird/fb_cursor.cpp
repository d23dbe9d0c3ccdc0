/*
 * Walks the rows of one execution of a statement and answers column descriptions and values from
 * the statement's output buffers. next() either turns a row already in the buffers on and then
 * off, fetches one row into those buffers, or, when fetching ahead, copies rows back into them
 * from a block fetched in one go. The cursor stays usable only while the statement's generation
 * equals the one it captured (Current). When the rows end or a fetch fails, KeepEnd records how,
 * and ReachEnd moves to AtEnd and finishes the statement: it commits after the last row and rolls
 * back after a failure.
 */
#include "db/firebird/fb_cursor.h"

#include <algorithm>

namespace {

// The most memory a cursor holds in rows fetched ahead: a rowset of wide rows is fetched fewer at a
// time, and a row wider than half of it one at a time.
constexpr std::size_t kFetchAheadBytes = std::size_t{64} * 1024;

}  // namespace

FbCursor::FbCursor(std::shared_ptr<FbStatement> statement, bool singleRow, int rowsetSize)
    : statement_(std::move(statement)),
      generation_(statement_->generation),
      state_(State::BeforeFirst),
      singleRow_(singleRow),
      columnCount_(static_cast<std::uint16_t>(statement_->shapes.size())) {
  // row_ is built in column order, so row_[i] plans the read of column i + 1.
  const std::vector<ColumnShape>& shapes = statement_->shapes;
  row_.reserve(shapes.size());
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    row_.push_back(RowColumnOf(statement_->out.Var(static_cast<int>(i)), shapes[i]));
  }
  // Only in a transaction of its own: in the session's, the caller's other statements may change
  // what the rows not yet fetched would be.
  const std::size_t rowSize = statement_->out.RowSize();
  if (!singleRow_ && statement_->ownTransaction && rowSize > 0) {
    // With 200-byte rows, 65536 / 200 = 327 rows fit; a rowset size of 50 then gives readAhead_
    // 50. A 40000-byte row fits once and a 100000-byte row fits none, and both give 1, which
    // next() treats as fetching one row at a time.
    const std::size_t fit = std::max<std::size_t>(kFetchAheadBytes / rowSize, 1);
    readAhead_ = static_cast<int>(std::min(static_cast<std::size_t>(rowsetSize), fit));
  }
}

// A cursor released mid-rows still commits its statement's work. The error text is dropped because
// a destructor has no way to report it.
FbCursor::~FbCursor() {
  if (Current()) {
    std::string ignored;
    statement_->Finish(true, ignored);
  }
}

const XSQLVAR* FbCursor::Column(std::uint16_t column, SQLResult& result) {
  // A single-row cursor skips the generation test, so its values stay readable after the statement
  // moves on.
  if (!Current() && !singleRow_) {
    result = Fail(kSqlInvalidHandle, "Cursor is no longer open");
    return nullptr;
  }
  // Column numbers are 1-based: 0 and anything past the last column are refused.
  if (column < 1 || column > statement_->shapes.size()) {
    result = Fail(kSqlOutOfRange, "Column number out of range");
    return nullptr;
  }
  return &statement_->out.Var(column - 1);
}

const XSQLVAR* FbCursor::Value(std::uint16_t column, bool& isNull, SQLResult& result) {
  // The common case first, with the fewest tests: every field of every fetched row comes here.
  if (state_ == State::OnRow && column >= 1 && column <= statement_->shapes.size() &&
      (singleRow_ || Current())) {
    const XSQLVAR* var = &statement_->out.Var(column - 1);
    // The low bit of sqltype marks a nullable column; only such a column has an indicator to read,
    // and a negative indicator means null.
    isNull = (var->sqltype & 1) && *var->sqlind < 0;
    return isNull ? nullptr : var;
  }
  // Falls back to the full checks so the caller gets the precise failure: closed cursor, bad
  // column number, then no current row.
  const XSQLVAR* var = Column(column, result);
  if (!var) return nullptr;
  if (state_ != State::OnRow) {
    result = Fail(kSqlEof, "No current row");
    return nullptr;
  }
  isNull = (var->sqltype & 1) && *var->sqlind < 0;
  return isNull ? nullptr : var;
}

SQLResult FbCursor::getColumnCount(std::uint16_t& count) {
  count = static_cast<std::uint16_t>(statement_->shapes.size());
  return kSqlSuccess;
}

SQLResult FbCursor::getColumnName(std::uint16_t column, std::string& name) {
  SQLResult r = kSqlSuccess;
  if (!Column(column, r)) return r;
  name = statement_->names[column - 1];
  return kSqlSuccess;
}

SQLResult FbCursor::getColumnType(std::uint16_t column, SqlType& type, SqlSubType& subType) {
  SQLResult r = kSqlSuccess;
  if (!Column(column, r)) return r;
  type = statement_->shapes[column - 1].type;
  subType = statement_->shapes[column - 1].subType;
  return kSqlSuccess;
}

SQLResult FbCursor::getColumnLength(std::uint16_t column, std::uint32_t& length) {
  SQLResult r = kSqlSuccess;
  if (!Column(column, r)) return r;
  length = statement_->shapes[column - 1].length;
  return kSqlSuccess;
}

SQLResult FbCursor::getColumnPrecision(std::uint16_t column, std::int16_t& precision) {
  SQLResult r = kSqlSuccess;
  if (!Column(column, r)) return r;
  precision = statement_->shapes[column - 1].precision;
  return kSqlSuccess;
}

SQLResult FbCursor::getColumnScale(std::uint16_t column, std::int16_t& scale) {
  SQLResult r = kSqlSuccess;
  if (!Column(column, r)) return r;
  scale = statement_->shapes[column - 1].scale;
  return kSqlSuccess;
}

SQLResult FbCursor::isNullable(std::uint16_t column, bool& nullable) {
  SQLResult r = kSqlSuccess;
  const XSQLVAR* var = Column(column, r);
  if (!var) return r;
  nullable = (var->sqltype & 1) != 0;
  return kSqlSuccess;
}

SQLResult FbCursor::isReadOnly(std::uint16_t column, bool& readOnly) {
  SQLResult r = kSqlSuccess;
  if (!Column(column, r)) return r;
  readOnly = statement_->readOnly[column - 1];
  return kSqlSuccess;
}

SQLResult FbCursor::next() {
  // Forgets the cached blob so a size query on the new row does not answer with the previous row's
  // value.
  blobColumn_ = -1;
  if (state_ == State::AtEnd) return kSqlNoMoreRows;
  if (singleRow_) {
    // The first call lands on the preloaded row and the second moves to AtEnd; neither fetches nor
    // finishes the statement.
    state_ = state_ == State::BeforeFirst ? State::OnRow : State::AtEnd;
    return state_ == State::OnRow ? kSqlSuccess : kSqlNoMoreRows;
  }
  if (!Current() || !statement_->cursorOpen) {
    return Fail(kSqlInvalidHandle, "Cursor is no longer open");
  }
  if (readAhead_ > 1) return NextFetchedAhead();
  FbStatement& st = *statement_;
  ISC_STATUS status[ISC_STATUS_LENGTH];
  const ISC_STATUS fetched =
      st.Api().dsql_fetch(status, &st.handle, st.Session().dialect, st.out.get());
  // dsql_fetch answers 0 for a row, 100 when the rows have run out and any other value on failure.
  if (fetched == 0) {
    state_ = State::OnRow;
    return kSqlSuccess;
  }
  return FetchEnded(fetched, status);
}

SQLResult FbCursor::FetchEnded(ISC_STATUS fetched, const ISC_STATUS* status) {
  KeepEnd(fetched, status);
  return ReachEnd();
}

void FbCursor::KeepEnd(ISC_STATUS fetched, const ISC_STATUS* status) {
  // Once this is nonzero, NextFetchedAhead reports the end as soon as the rows already buffered
  // have been handed out.
  endedWith_ = fetched;
  // The status's texts may not outlive the next call into the client library.
  if (fetched != 100) {
    // Both the text and the code are copied now, because with fetching ahead the end is reported
    // several next() calls later.
    endError_ = statement_->Session().FailureText(status);
    endCode_ = statement_->Session().FailureCode();
  }
}

SQLResult FbCursor::ReachEnd() {
  FbStatement& st = *statement_;
  state_ = State::AtEnd;
  std::string error;
  if (endedWith_ == 100) {
    // The statement is complete: what it did is committed now.
    if (!st.Finish(true, error)) return Fail(st.Session().FailureCode(), error);
    return kSqlNoMoreRows;
  }
  // The rollback's own outcome is ignored; the caller sees the fetch failure that KeepEnd kept.
  st.Finish(false, error);
  return Fail(endCode_, endError_);
}

SQLResult FbCursor::NextFetchedAhead() {
  Sqlda& out = statement_->out;
  // With readAhead_ 50 and 120 rows, the batches hold 50, 50 and 20 rows, and the third ends with
  // endedWith_ 100. The call after the 20th row of that batch comes here and reaches the end
  // without fetching again.
  if (handedOut_ == fetchedCount_) {
    if (endedWith_ != 0) return ReachEnd();
    FetchAhead();
    // The first fetch of the batch already ended or failed, so there is no row to hand out.
    if (fetchedCount_ == 0) return ReachEnd();
  }
  // Copies the row back into the statement's row block, where the getters and readRow read it just
  // as they would a freshly fetched row.
  std::memcpy(out.Row(), fetchedRows_.data() + handedOut_ * out.RowSize(), out.RowSize());
  ++handedOut_;
  state_ = State::OnRow;
  return kSqlSuccess;
}

void FbCursor::FetchAhead() {
  FbStatement& st = *statement_;
  Sqlda& out = st.out;
  const std::size_t rowSize = out.RowSize();
  // The buffer is reused across batches; resizing to the same size keeps its allocation.
  fetchedRows_.resize(rowSize * static_cast<std::size_t>(readAhead_));
  fetchedCount_ = 0;
  handedOut_ = 0;
  ISC_STATUS status[ISC_STATUS_LENGTH];
  while (fetchedCount_ < static_cast<std::size_t>(readAhead_)) {
    const ISC_STATUS fetched =
        st.Api().dsql_fetch(status, &st.handle, st.Session().dialect, out.get());
    // Rows fetched before the end or the failure stay in the batch and are still handed out first.
    if (fetched != 0) {
      KeepEnd(fetched, status);
      return;
    }
    // Copied out because the next dsql_fetch overwrites the statement's row block.
    std::memcpy(fetchedRows_.data() + fetchedCount_ * rowSize, out.Row(), rowSize);
    ++fetchedCount_;
  }
}
