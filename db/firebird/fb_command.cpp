/*
 * Runs one SQL statement on a session. prepare either compiles the statement or takes back one the
 * session kept, and describes its parameters and columns. setParameter only stores the caller's
 * bytes. execute converts them to the server's forms, runs the statement in the explicit
 * transaction or in one of its own, and hands out a cursor for a select or for a procedure's
 * single output row. The declared precision of scaled-integer columns is read from the system
 * tables once per session and cached there. close gives the prepared statement back to the session
 * for reuse.
 */
#include "db/firebird/fb_command.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "db/firebird/fb_cursor.h"
#include "db/firebird/fb_values.h"

namespace {

// Text, byte and blob values bound inline, not as blobs, are refused when longer than this.
constexpr std::size_t kLongestText = 32767;

// An integer of an information buffer: `length` bytes, least significant first. Read here rather
// than through the client library: a save asks for the rows of every statement it runs.
std::uint32_t InfoInteger(const char* p, int length) {
  std::uint32_t value = 0;
  for (int i = std::min(length, 4) - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(p[i]);
  }
  return value;
}

// A negative length gives "". The blanks that pad fixed-width system names are dropped, so the
// results work as lookup keys and query values.
std::string Trimmed(const char* text, int length) {
  std::string s(text, static_cast<std::size_t>(std::max(length, 0)));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The declared precision of a column of a table, view or procedure, 0 when not found.
constexpr const char* kPrecisionQuery =
    "select f.rdb$field_precision from rdb$relation_fields rf join rdb$fields f "
    "on f.rdb$field_name = rf.rdb$field_source "
    "where rf.rdb$relation_name = ? and rf.rdb$field_name = ? "
    "union all "
    "select f.rdb$field_precision from rdb$procedure_parameters pp join rdb$fields f "
    "on f.rdb$field_name = pp.rdb$field_source "
    "where pp.rdb$procedure_name = ? and pp.rdb$parameter_name = ? and pp.rdb$parameter_type = 1";

// Every failure answers 0, and so does a null precision or no row at all. The lookup runs in the
// caller's transaction. Once a statement is allocated, it is dropped on every path.
int QueryPrecision(const FbApi& api, isc_db_handle* db, isc_tr_handle* tr,
                   const std::string& relation, const std::string& column) {
  ISC_STATUS status[ISC_STATUS_LENGTH];
  isc_stmt_handle stmt = 0;
  if (api.dsql_allocate_statement(status, db, &stmt)) return 0;
  int precision = 0;
  // One input slot for each of the four markers of kPrecisionQuery, and one output slot for the
  // precision.
  Sqlda in(4);
  Sqlda out(1);
  if (!api.dsql_prepare(status, tr, &stmt, 0, kPrecisionQuery, SQL_DIALECT_V6, out.get())) {
    out.AllocateBuffers();
    in.get()->sqld = 4;
    for (int i = 0; i < 4; ++i) {
      // The markers alternate relation and column, as both halves of the union ask for them.
      const std::string& text = i % 2 == 0 ? relation : column;
      in.SetValue(i, SQL_TEXT, 0, 0, text.data(), text.size());
    }
    if (!api.dsql_execute2(status, tr, &stmt, SQL_DIALECT_V6, in.get(), nullptr) &&
        api.dsql_fetch(status, &stmt, SQL_DIALECT_V6, out.get()) == 0 && *out.Var(0).sqlind == 0) {
      std::int16_t value = 0;
      std::memcpy(&value, out.Var(0).sqldata, sizeof value);
      precision = value;
    }
  }
  api.dsql_free_statement(status, &stmt, DSQL_drop);
  return precision;
}

}  // namespace

FbCommand::FbCommand(std::shared_ptr<FbSession> session) : session_(std::move(session)) {}

SQLResult FbCommand::setOption(std::int32_t option, std::int32_t value) {
  // Zero or a negative value becomes 1, so a cursor always fetches at least one row.
  if (option == CommandOption::RowsetSize) rowsetSize_ = std::max(value, 1);
  return kSqlSuccess;
}

SQLResult FbCommand::ServerFailure(const ISC_STATUS* status) {
  return FailFromServer(*session_, status);
}

SQLResult FbCommand::prepare(std::string_view sql, std::uint16_t paramCount) {
  if (!session_->db) return Fail(kSqlInvalidHandle, "Not connected to a database");
  // Gives the current statement back to the session before the new text is looked up.
  close();
  if (auto kept = session_->TakePrepared(sql)) {
    // A kept statement needs no server round trip. The parameters are sized to the larger of the
    // caller's count and the statement's markers.
    params_.assign(std::max<int>(paramCount, kept->in.Count()), Parameter{});
    statement_ = std::move(kept);
    return kSqlSuccess;
  }
  auto statement = std::make_shared<FbStatement>(session_);
  statement->text = sql;
  const std::string& text = statement->text;
  const FbApi& api = *session_->api;
  ISC_STATUS status[ISC_STATUS_LENGTH];
  if (api.dsql_allocate_statement(status, &session_->db, &statement->handle)) {
    return ServerFailure(status);
  }
  // Preparing needs a transaction: the explicit one, or a short one of its own.
  isc_tr_handle own = 0;
  isc_tr_handle* tr = &session_->transaction;
  if (!session_->transaction) {
    // This transaction lives only for the prepare; it is ended below.
    if (session_->Start(status, &own)) return ServerFailure(status);
    tr = &own;
  }
  SQLResult result = kSqlSuccess;
  if (api.dsql_prepare(status, tr, &statement->handle, 0, text.c_str(), session_->dialect,
                       nullptr)) {
    result = ServerFailure(status);
  } else {
    // Set before describing, since DescribeColumns and DeclaredPrecision work through statement_.
    statement_ = statement;
    const char items[] = {isc_info_sql_stmt_type};
    char info[16] = {};
    if (api.dsql_sql_info(status, &statement->handle, sizeof items, items, sizeof info, info) ==
            0 &&
        info[0] == isc_info_sql_stmt_type) {
      // The reply is the item byte, a two-byte length, then the value. For example, bytes 4,0 at
      // info+1 give len 4, and the type is read from info+3.
      const short len = static_cast<short>(api.vax_integer(info + 1, 2));
      statement->statementType = static_cast<int>(api.vax_integer(info + 3, len));
    }
    // The first describe uses the room the description already has. When Count exceeds sqln, the
    // room is enlarged and the server is asked again.
    if (api.dsql_describe_bind(status, &statement->handle, SQLDA_VERSION1, statement->in.get())) {
      result = ServerFailure(status);
    } else if (statement->in.Count() > statement->in.get()->sqln) {
      const int n = statement->in.Count();
      statement->in.Reserve(n);
      if (api.dsql_describe_bind(status, &statement->handle, SQLDA_VERSION1, statement->in.get())) {
        result = ServerFailure(status);
      }
    }
    if (result == kSqlSuccess) {
      for (int i = 0; i < statement->in.Count(); ++i) {
        const XSQLVAR& v = statement->in.Var(i);
        // The described types, with the null bit masked off, are kept beside `in`. BindOne chooses
        // its conversions from these on every execution.
        statement->inDescribed.push_back(
            {static_cast<short>(v.sqltype & ~1), v.sqlsubtype, v.sqlscale});
      }
      statement->in.AllocateBuffers();
      // Set only around DescribeColumns, so precision lookups can use the prepare's transaction.
      // It is cleared afterwards, so it never points at `own` once that has ended.
      prepareTransaction_ = tr;
      DescribeColumns(result);
      prepareTransaction_ = nullptr;
    }
  }
  // The short transaction is committed. If the commit leaves the handle set, it is rolled back.
  // Errors are ignored here, since `result` is already decided.
  if (own) {
    ISC_STATUS ignored[ISC_STATUS_LENGTH];
    api.commit_transaction(ignored, &own);
    if (own) api.rollback_transaction(ignored, &own);
  }
  if (result != kSqlSuccess) {
    // A statement that failed is not kept, so close never hands a half-described statement to the
    // session.
    statement_.reset();
    return result;
  }
  params_.assign(std::max<int>(paramCount, statement->in.Count()), Parameter{});
  return kSqlSuccess;
}

// Runs the same two-pass describe for the output columns. It then fills shapes, names and readOnly
// as parallel lists in column order, one entry per column.
bool FbCommand::DescribeColumns(SQLResult& result) {
  FbStatement& st = *statement_;
  const FbApi& api = *session_->api;
  ISC_STATUS status[ISC_STATUS_LENGTH];
  if (api.dsql_describe(status, &st.handle, SQLDA_VERSION1, st.out.get())) {
    result = ServerFailure(status);
    return false;
  }
  if (st.out.Count() > st.out.get()->sqln) {
    st.out.Reserve(st.out.Count());
    if (api.dsql_describe(status, &st.handle, SQLDA_VERSION1, st.out.get())) {
      result = ServerFailure(status);
      return false;
    }
  }
  st.out.AllocateBuffers();
  const int n = st.out.Count();
  st.shapes.clear();
  st.names.clear();
  st.readOnly.clear();
  for (int i = 0; i < n; ++i) {
    const XSQLVAR& var = st.out.Var(i);
    // Only scaled-integer columns get a declared precision; every other column passes 0.
    st.shapes.push_back(DescribeColumn(var, IsScaledInteger(var) ? DeclaredPrecision(var) : 0));
    // The alias is taken by its length, since it is not ended by a null byte.
    st.names.emplace_back(var.aliasname, static_cast<std::size_t>(var.aliasname_length));
    // A column that is no column of a table or procedure (an expression) cannot be written back.
    st.readOnly.push_back(var.relname_length == 0);
  }
  return true;
}

int FbCommand::DeclaredPrecision(const XSQLVAR& var) {
  // Expressions, and calls made outside prepare, answer 0 without a query.
  if (var.relname_length == 0 || var.sqlname_length == 0 || !prepareTransaction_) return 0;
  const std::string relation = Trimmed(var.relname, var.relname_length);
  const std::string column = Trimmed(var.sqlname, var.sqlname_length);
  // The separator byte keeps the pair ("AB","C") apart from ("A","BC").
  const std::string key = relation + '\x01' + column;
  if (auto it = session_->precisions.find(key); it != session_->precisions.end()) {
    return it->second;
  }
  const int precision =
      QueryPrecision(*session_->api, &session_->db, prepareTransaction_, relation, column);
  // A result of 0 is cached too, so a failed lookup is not repeated on this attachment.
  session_->precisions.emplace(key, precision);
  return precision;
}

SQLResult FbCommand::setParameter(std::uint16_t position, ParamDirection, SqlType type, SqlSubType,
                                  std::int32_t length, std::int32_t, std::int32_t,
                                  const void* value, bool isNull) {
  // Positions start at 1 and may reach the size prepare gave params_.
  if (!statement_) return Fail(kSqlInvalidHandle, "Statement not prepared");
  if (position < 1 || position > params_.size()) {
    return Fail(kSqlOutOfRange, "Parameter number out of range");
  }
  Parameter& p = params_[position - 1];
  p.set = true;
  p.type = type;
  const bool sized = type == SqlType::Text || type == SqlType::Bytes || type == SqlType::VarBytes ||
                     type == SqlType::Blob;
  // An empty text needs no bytes to point at; it is empty, not null.
  p.isNull = isNull || (value == nullptr && !(sized && length == 0));
  p.bytes.clear();
  if (p.isNull) return kSqlSuccess;
  static constexpr char kNothing = 0;
  // kNothing gives memcpy a valid address when an empty value has no pointer.
  const char* bytes = value ? static_cast<const char*>(value) : &kNothing;
  std::size_t size = NativeSize(type);
  if (type == SqlType::Text) {
    // Text stops at its first null byte within `length`: "ab\0c" with length 4 stores 2 bytes. A
    // length of zero or less stores none.
    size = length > 0 ? strnlen(bytes, static_cast<std::size_t>(length)) : 0;
  } else if (sized) {
    size = static_cast<std::size_t>(std::max(length, 0));
  } else if (size == 0) {
    p.set = false;
    return Fail(kSqlInvalidFieldType, "Unsupported parameter type");
  }
  p.bytes.assign(bytes, bytes + size);
  return kSqlSuccess;
}

// Creates the blob in the statement's transaction, with the target subtype given in the parameter
// buffer. The bytes go in segments of at most 32768, so 70000 bytes go as 32768, 32768 and 4464.
// Empty bytes give an empty blob. The blob is closed on every path, and the id is filled in for
// binding.
bool FbCommand::WriteBlob(const std::vector<char>& bytes, short subType, ISC_QUAD& id,
                          SQLResult& result) {
  const FbApi& api = *session_->api;
  ISC_STATUS status[ISC_STATUS_LENGTH];
  isc_blob_handle blob = 0;
  const char bpb[] = {isc_bpb_version1, isc_bpb_target_type, 1, static_cast<char>(subType)};
  if (api.create_blob2(status, &session_->db, statement_->Transaction(), &blob, &id, sizeof bpb,
                       bpb)) {
    result = ServerFailure(status);
    return false;
  }
  for (std::size_t at = 0; at < bytes.size();) {
    const auto chunk = static_cast<unsigned short>(std::min<std::size_t>(bytes.size() - at, 32768));
    if (api.put_segment(status, &blob, chunk, bytes.data() + at)) {
      result = ServerFailure(status);
      ISC_STATUS ignored[ISC_STATUS_LENGTH];
      api.close_blob(ignored, &blob);
      return false;
    }
    at += chunk;
  }
  if (api.close_blob(status, &blob)) {
    result = ServerFailure(status);
    return false;
  }
  return true;
}

bool FbCommand::BindOne(int index, const Parameter& p, SQLResult& result) {
  Sqlda& in = statement_->in;
  const FbStatement::Described& described = statement_->inDescribed[index];
  const short describedType = described.type;
  if (p.isNull) {
    // A null keeps the described type, subtype and scale.
    in.SetNull(index, describedType, described.subtype, described.scale);
    return true;
  }
  const void* data = p.bytes.data();
  const std::size_t size = p.bytes.size();
  auto invalid = [&](const char* message) {
    result = Fail(kSqlInvalidParameter, message);
    return false;
  };
  // Byte-like values for a blob column are written as a blob first; only the blob's id is bound.
  if (describedType == SQL_BLOB && (p.type == SqlType::Text || p.type == SqlType::Bytes ||
                                    p.type == SqlType::VarBytes || p.type == SqlType::Blob)) {
    ISC_QUAD id{};
    if (!WriteBlob(p.bytes, described.subtype, id, result)) return false;
    in.SetValue(index, SQL_BLOB, described.subtype, 0, &id, sizeof id);
    return true;
  }
  switch (p.type) {
    case SqlType::Text:
    case SqlType::Bytes:
    case SqlType::VarBytes:
    case SqlType::Blob: {
      if (size > kLongestText) return invalid("Parameter value too long");
      const bool binary = p.type != SqlType::Text;
      // Binary values use subtype 1. Text sent to a text column keeps the column's subtype; text
      // sent to any other column uses 0.
      const short charset = binary ? 1
                            : describedType == SQL_TEXT || describedType == SQL_VARYING
                                ? described.subtype
                                : 0;
      in.SetValue(index, SQL_TEXT, charset, 0, data, size);
      return true;
    }
    case SqlType::Boolean:
      // The caller's boolean is 16 bits. A BOOLEAN column gets one byte, 0 or 1; any other column
      // gets it as SMALLINT.
      if (describedType == SQL_BOOLEAN) {
        std::int16_t v = 0;
        std::memcpy(&v, data, sizeof v);
        const unsigned char b = v != 0;
        in.SetValue(index, SQL_BOOLEAN, 0, 0, &b, 1);
        return true;
      }
      in.SetValue(index, SQL_SHORT, 0, 0, data, size);
      return true;
    case SqlType::Int16:
      in.SetValue(index, SQL_SHORT, 0, 0, data, size);
      return true;
    case SqlType::UInt16: {
      std::uint16_t v = 0;
      std::memcpy(&v, data, sizeof v);
      // Widened so that 65535 is not read by the server as -1.
      const std::int32_t wide = v;
      in.SetValue(index, SQL_LONG, 0, 0, &wide, sizeof wide);
      return true;
    }
    case SqlType::Int32:
      in.SetValue(index, SQL_LONG, 0, 0, data, size);
      return true;
    case SqlType::Int64:
      in.SetValue(index, SQL_INT64, 0, 0, data, size);
      return true;
    case SqlType::Float:
      in.SetValue(index, SQL_DOUBLE, 0, 0, data, size);
      return true;
    case SqlType::Bcd:
    case SqlType::FmtBcd: {
      TBcd bcd;
      std::memcpy(&bcd, data, sizeof bcd);
      if (!IsValidBcd(bcd)) return invalid("Invalid decimal parameter value");
      const int scale = BcdScale(bcd);
      std::int64_t scaled = 0;
      // A value no finer than its scaled-integer column goes at the column's scale: every row of
      // a statement then binds alike, and the server keeps the layout of its parameters.
      const bool scaledColumn =
          describedType == SQL_INT64 || describedType == SQL_LONG || describedType == SQL_SHORT;
      const int columnScale = -described.scale;
      if (scaledColumn && scale <= columnScale && columnScale <= 18 &&
          BcdToScaled(bcd, columnScale, scaled)) {
        in.SetValue(index, SQL_INT64, 0, described.scale, &scaled, sizeof scaled);
      } else if (scale <= 18 && BcdToScaled(bcd, scale, scaled)) {
        in.SetValue(index, SQL_INT64, 0, static_cast<short>(-scale), &scaled, sizeof scaled);
      } else {
        // Too wide for a scaled integer: the server reads the exact decimal text.
        const std::string text = BcdToStr(bcd, '.');
        in.SetValue(index, SQL_TEXT, 0, 0, text.data(), text.size());
      }
      return true;
    }
    case SqlType::Date: {
      std::int32_t day = 0;
      std::memcpy(&day, data, sizeof day);
      // Accepts day 1 through the day of 9999-12-31; zero and negative days are refused.
      if (day < 1 || day > DayNumberFromCivil(9999, 12, 31)) return invalid("Invalid date value");
      const ISC_DATE date = DayNumberToIscDate(day);
      in.SetValue(index, SQL_TYPE_DATE, 0, 0, &date, sizeof date);
      return true;
    }
    case SqlType::Time: {
      std::int32_t ms = 0;
      std::memcpy(&ms, data, sizeof ms);
      ISC_TIME time = 0;
      if (!MillisecondsToIscTime(ms, time)) return invalid("Invalid time value");
      in.SetValue(index, SQL_TYPE_TIME, 0, 0, &time, sizeof time);
      return true;
    }
    case SqlType::Timestamp: {
      SQLTimeStamp stamp;
      std::memcpy(&stamp, data, sizeof stamp);
      ISC_TIMESTAMP ts{};
      if (!SqlToIscTimestamp(stamp, ts)) return invalid("Invalid timestamp value");
      in.SetValue(index, SQL_TIMESTAMP, 0, 0, &ts, sizeof ts);
      return true;
    }
    default:
      return invalid("Unsupported parameter type");
  }
}

bool FbCommand::BindParameters(SQLResult& result) {
  // Only the statement's own markers are bound, and extra caller parameters are ignored. The first
  // unset marker fails the execution before it runs.
  const int n = statement_->in.Count();
  for (int i = 0; i < n; ++i) {
    if (!params_[i].set) {
      result = Fail(kSqlParameterNotSet, "Parameter not set");
      return false;
    }
    if (!BindOne(i, params_[i], result)) return false;
  }
  return true;
}

// Reads the count of rows the statement changed. The reply is isc_info_sql_records, a two-byte
// length, then sub-items, each an item byte, a two-byte length and a value, up to isc_info_end.
// The walk stops at the buffer's end or at a sub-item that runs past it. Example: a procedure
// whose reply holds insert 2 and update 3 gives 5.
bool FbCommand::ReadRowsAffected(SQLResult& result) {
  const FbApi& api = *session_->api;
  ISC_STATUS status[ISC_STATUS_LENGTH];
  const char items[] = {isc_info_sql_records};
  char info[64] = {};
  if (api.dsql_sql_info(status, &statement_->handle, sizeof items, items, sizeof info, info)) {
    result = ServerFailure(status);
    return false;
  }
  // The count of the statement's own kind; of any other statement (a procedure's), all of them.
  char wanted = 0;
  switch (statement_->statementType) {
    case isc_info_sql_stmt_insert:
      wanted = isc_info_req_insert_count;
      break;
    case isc_info_sql_stmt_update:
      wanted = isc_info_req_update_count;
      break;
    case isc_info_sql_stmt_delete:
      wanted = isc_info_req_delete_count;
      break;
    default:
      break;
  }
  rowsAffected_ = 0;
  // No records item in the reply leaves the count at 0.
  if (info[0] != isc_info_sql_records) return true;
  const char* end = info + sizeof info;
  for (const char* p = info + 3; p + 3 <= end && *p != isc_info_end;) {
    const char item = *p;
    const auto len = static_cast<std::ptrdiff_t>(InfoInteger(p + 1, 2));
    if (p + 3 + len > end) break;
    const std::uint32_t count = InfoInteger(p + 3, static_cast<int>(len));
    if (item == wanted) {
      rowsAffected_ = count;
      break;
    }
    if (wanted == 0 && (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
                        item == isc_info_req_delete_count)) {
      rowsAffected_ += count;
    }
    p += 3 + len;
  }
  return true;
}

SQLResult FbCommand::execute(std::unique_ptr<ISQLCursor>& cursor) {
  cursor.reset();
  if (!statement_ || !statement_->handle || !session_->db) {
    return Fail(kSqlInvalidHandle, "Statement not prepared");
  }
  FbStatement& st = *statement_;
  const FbApi& api = *session_->api;
  ISC_STATUS status[ISC_STATUS_LENGTH];
  std::string error;
  // The rows of an earlier execution are given up; its own transaction is committed.
  if (!st.Finish(true, error)) return Fail(session_->FailureCode(), error);
  // Counts the runs of this statement.
  ++st.generation;
  rowsAffected_ = 0;
  // A transaction of the statement's own is used only when no explicit one is active.
  if (!session_->transaction && session_->Start(status, &st.ownTransaction)) {
    return ServerFailure(status);
  }
  SQLResult result = kSqlSuccess;
  if (!BindParameters(result)) {
    st.Finish(false, error);
    return result;
  }
  const bool select = st.statementType == isc_info_sql_stmt_select ||
                      st.statementType == isc_info_sql_stmt_select_for_upd;
  // A statement that is not a select but has output columns (a procedure run) gets its one row
  // from execute2 itself.
  const bool singleton = !select && st.out.Count() > 0;
  // A statement with no markers passes no input description.
  XSQLDA* in = st.in.Count() > 0 ? st.in.get() : nullptr;
  if (api.dsql_execute2(status, st.Transaction(), &st.handle, session_->dialect, in,
                        singleton ? st.out.get() : nullptr)) {
    result = ServerFailure(status);
    st.Finish(false, error);
    return result;
  }
  // A select keeps its transaction open for the cursor; Finish is not called.
  if (select) {
    st.cursorOpen = true;
    cursor = std::make_unique<FbCursor>(statement_, false, rowsetSize_);
    return kSqlSuccess;
  }
  // Rows are read while the statement's own transaction is still open; only then does Finish
  // commit it.
  if (!ReadRowsAffected(result)) {
    st.Finish(false, error);
    return result;
  }
  if (!st.Finish(true, error)) return Fail(session_->FailureCode(), error);
  // A procedure's output values are in the buffers already: one row, with nothing left to fetch.
  if (singleton) cursor = std::make_unique<FbCursor>(statement_, true);
  return kSqlSuccess;
}

SQLResult FbCommand::getRowsAffected(std::uint32_t& rows) {
  rows = rowsAffected_;
  return kSqlSuccess;
}

SQLResult FbCommand::close() {
  // The session keeps the statement, so a later prepare of the same text can reuse it.
  if (statement_) session_->KeepPrepared(std::move(statement_));
  statement_.reset();
  params_.clear();
  rowsAffected_ = 0;
  return kSqlSuccess;
}
