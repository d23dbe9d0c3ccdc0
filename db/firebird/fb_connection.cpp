/*
 * Holds one attachment to a database and the options that shape it. Options are stored until
 * connect builds the attachment's parameter block from them. The session is shared with every
 * command and metadata object and carries the attachment, the explicit transaction and the common
 * settings. Transactions are begun, committed and rolled back here; a commit can keep the server's
 * context for the next begin. cancel can run on another thread, so it works from a copy of the
 * handle guarded by a mutex.
 */
#include "db/firebird/fb_connection.h"

#include "db/firebird/fb_command.h"
#include "db/firebird/fb_metadata.h"
#include "db/firebird/fb_statement.h"
#include "db/firebird/fb_values.h"

namespace {

// Each value's length must fit the block's one-byte length field.
constexpr std::size_t kLongestDpbValue = 255;

// Parameter block of an attachment; false when a value does not fit its one-byte length.
class AttachParameters {
 public:
  // The block starts with its version byte. Each item follows as an item byte, a length byte, then
  // the value.
  AttachParameters() : bytes_(1, static_cast<char>(isc_dpb_version1)) {}

  bool AddText(char item, std::string_view value) {
    if (value.size() > kLongestDpbValue) return false;
    bytes_ += item;
    bytes_ += static_cast<char>(value.size());
    bytes_ += value;
    return true;
  }
  // Four bytes, least significant first: dialect 3 adds the item, 4, 3, 0, 0, 0.
  void AddInt(char item, std::int32_t value) {
    bytes_ += item;
    bytes_ += static_cast<char>(4);
    for (int i = 0; i < 4; ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Whether a location names a host ("host:path", "host/port:path"); a one-letter prefix is a drive.
bool NamesHost(std::string_view location) {
  const std::size_t colon = location.find(':');
  // "srv:/db/a.fdb" has its colon at 2, so it names a host. "C:\a.fdb" has its colon at 1, which
  // marks a drive. "/db:a" starts with '/', so it is a path.
  return colon != std::string_view::npos && colon > 1 && location.front() != '/';
}

}  // namespace

FbConnection::FbConnection(std::shared_ptr<const FbApi> api)
    : session_(std::make_shared<FbSession>()) {
  session_->api = std::move(api);
}

FbConnection::~FbConnection() {
  disconnect();
}

SQLResult FbConnection::setOption(std::int32_t option, std::int32_t value) {
  switch (option) {
    case ConnectionOption::BlobSize:
      blobSize_ = value;
      break;
    case ConnectionOption::WaitOnLocks:
      session_->waitOnLocks = value != 0;
      break;
    case ConnectionOption::CommitRetain:
      session_->commitRetain = value != 0;
      break;
    case ConnectionOption::TrimChar:
      session_->trimChar = value != 0;
      break;
    case ConnectionOption::TransIsolation:
      // Isolation levels run 0 through 2 and dialects 1 through 3; anything else is refused and
      // the setting is unchanged.
      if (value < 0 || value > 2) return Fail(kSqlInvalidIsolation, "Invalid isolation level");
      session_->isolation = value;
      break;
    case ConnectionOption::SqlDialect:
      if (value < 1 || value > 3) return Fail(kSqlInvalidParameter, "Invalid SQL dialect");
      session_->dialect = value;
      break;
    default:
      break;
  }
  return kSqlSuccess;
}

// setTextOption and getOption share this map, so what one stores the other answers. Other options
// answer null.
std::string* FbConnection::TextOption(std::int32_t option) {
  switch (option) {
    case ConnectionOption::RoleName:
      return &role_;
    case ConnectionOption::HostName:
      return &hostName_;
    case ConnectionOption::ServerCharSet:
      return &charSet_;
    case ConnectionOption::ServerPort:
      return &serverPort_;
    case ConnectionOption::QualifiedName:
      return &qualifiedName_;
    default:
      return nullptr;
  }
}

SQLResult FbConnection::setTextOption(std::int32_t option, const char* value) {
  // A null value stores "", and options with no stored string are ignored.
  if (std::string* text = TextOption(option)) *text = value ? value : "";
  return kSqlSuccess;
}

SQLResult FbConnection::getOption(std::int32_t option, void* buffer, std::int32_t bufferSize,
                                  std::int32_t& length) {
  length = 0;
  switch (option) {
    case ConnectionOption::MaxStatements:
      // Answers 0 for the most statements allowed.
      return WriteInt(buffer, bufferSize, length, 0);
    case ConnectionOption::SqlDialect:
      return WriteInt(buffer, bufferSize, length, session_->dialect);
    case ConnectionOption::TransIsolation:
      return WriteInt(buffer, bufferSize, length, session_->isolation);
    case ConnectionOption::BlobSize:
      return WriteInt(buffer, bufferSize, length, blobSize_);
    case ConnectionOption::WaitOnLocks:
      return WriteInt(buffer, bufferSize, length, session_->waitOnLocks);
    case ConnectionOption::CommitRetain:
      return WriteInt(buffer, bufferSize, length, session_->commitRetain);
    case ConnectionOption::TrimChar:
      return WriteInt(buffer, bufferSize, length, session_->trimChar);
    case ConnectionOption::QuotedObjectName:
      return WriteText(buffer, bufferSize, length,
                       QuoteObjectName(qualifiedName_, session_->dialect));
    default:
      if (const std::string* text = TextOption(option)) {
        return WriteText(buffer, bufferSize, length, *text);
      }
      // Options not handled here go to the base class.
      return FbObject::getOption(option, buffer, bufferSize, length);
  }
}

std::string FbConnection::AttachLocation(std::string_view location) const {
  // Example: host "srv", port "4000" and location "/db/a.fdb" give "srv/4000:/db/a.fdb". The
  // location is left as it is when no host is set or when it already names one.
  if (hostName_.empty() || NamesHost(location)) return std::string(location);
  std::string prefix = hostName_;
  if (!serverPort_.empty()) prefix += "/" + serverPort_;
  return prefix + ":" + std::string(location);
}

SQLResult FbConnection::connect(std::string_view location, std::string_view user,
                                std::string_view password) {
  disconnect();
  session_->linkLost = false;
  AttachParameters dpb;
  bool fits = true;
  // Empty values are left out. Every item is added before `fits` is checked, so one overlong value
  // fails the whole connect.
  if (!user.empty()) fits &= dpb.AddText(isc_dpb_user_name, user);
  if (!password.empty()) fits &= dpb.AddText(isc_dpb_password, password);
  if (!charSet_.empty()) fits &= dpb.AddText(isc_dpb_lc_ctype, charSet_);
  if (!role_.empty()) fits &= dpb.AddText(isc_dpb_sql_role_name, role_);
  dpb.AddInt(isc_dpb_sql_dialect, session_->dialect);
  if (!fits) return Fail(kSqlConnectFailed, "Connection parameter too long");
  const std::string path = AttachLocation(location);
  ISC_STATUS status[ISC_STATUS_LENGTH];
  const std::string& bytes = dpb.Bytes();
  if (session_->api->attach_database(status, 0, path.c_str(), &session_->db,
                                     static_cast<short>(bytes.size()), bytes.data())) {
    // A failed attach leaves the connection disconnected.
    session_->db = 0;
    return Fail(kSqlConnectFailed, session_->api->StatusText(status));
  }
  // Cached precisions belong to the earlier database, so they are cleared.
  session_->precisions.clear();
  const std::lock_guard<std::mutex> lock(cancel_mutex_);
  // Published under the lock, so cancel sees either no handle or this one.
  cancelable_ = session_->db;
  return kSqlSuccess;
}

SQLResult FbConnection::disconnect() {
  if (!session_->db) return kSqlSuccess;
  {
    // Cleared before detaching. A cancel running under the lock finishes before this point, so no
    // cancel uses the handle once it is detached.
    const std::lock_guard<std::mutex> lock(cancel_mutex_);
    cancelable_ = 0;
  }
  const FbApi& api = *session_->api;
  // Kept and open statements are dropped before their transactions end.
  session_->DropPrepared();
  for (FbStatement* statement : session_->statements) statement->Drop();
  ISC_STATUS status[ISC_STATUS_LENGTH];
  // Work never committed is discarded; what commit retaining kept open is committed.
  if (session_->transaction) api.rollback_transaction(status, &session_->transaction);
  if (retained_) api.commit_transaction(status, &retained_);
  session_->transaction = 0;
  retained_ = 0;
  // The detach result is kept, but the handle is cleared on failure as well as success.
  const ISC_STATUS failed = api.detach_database(status, &session_->db);
  session_->db = 0;
  if (failed) return FailFromServer(*session_, status);
  return kSqlSuccess;
}

SQLResult FbConnection::getSQLCommand(std::unique_ptr<ISQLCommand>& command) {
  if (!session_->db) return Fail(kSqlInvalidHandle, "Not connected to a database");
  command = std::make_unique<FbCommand>(session_);
  return kSqlSuccess;
}

SQLResult FbConnection::getSQLMetaData(std::unique_ptr<ISQLMetaData>& metaData) {
  metaData = std::make_unique<FbMetaData>(session_);
  return kSqlSuccess;
}

SQLResult FbConnection::beginTransaction(const TTransactionDesc& desc) {
  if (!session_->db) return Fail(kSqlInvalidHandle, "Not connected to a database");
  if (session_->transaction) {
    return Fail(kSqlTransactionActive, "A transaction is already active on this connection");
  }
  if (desc.IsolationLevel < 0 || desc.IsolationLevel > 2) {
    return Fail(kSqlInvalidIsolation, "Invalid isolation level");
  }
  // A context kept by a retaining commit becomes the new transaction; `desc`'s isolation is not
  // applied then.
  if (retained_) {
    session_->transaction = retained_;
    retained_ = 0;
    return kSqlSuccess;
  }
  ISC_STATUS status[ISC_STATUS_LENGTH];
  if (session_->Start(status, &session_->transaction, desc.IsolationLevel)) {
    // A failed start leaves no transaction active.
    session_->transaction = 0;
    return FailFromServer(*session_, status);
  }
  return kSqlSuccess;
}

SQLResult FbConnection::commit(const TTransactionDesc&) {
  if (!session_->transaction) return Fail(kSqlInvalidTransactionId, "No active transaction");
  // Kept prepared statements are dropped before the transaction ends.
  session_->DropPrepared();
  const FbApi& api = *session_->api;
  ISC_STATUS status[ISC_STATUS_LENGTH];
  if (session_->commitRetain) {
    // The work is committed; the server keeps the transaction's context for the next begin.
    if (api.commit_retaining(status, &session_->transaction)) {
      return FailFromServer(*session_, status);
    }
    // With no explicit transaction left, commands run in transactions of their own until the next
    // begin.
    retained_ = session_->transaction;
    session_->transaction = 0;
    return kSqlSuccess;
  }
  // A failed commit leaves the transaction active, so that it can still be rolled back.
  if (api.commit_transaction(status, &session_->transaction)) {
    return FailFromServer(*session_, status);
  }
  return kSqlSuccess;
}

SQLResult FbConnection::rollback(const TTransactionDesc&) {
  if (!session_->transaction) return Fail(kSqlInvalidTransactionId, "No active transaction");
  session_->DropPrepared();
  ISC_STATUS status[ISC_STATUS_LENGTH];
  if (session_->api->rollback_transaction(status, &session_->transaction)) {
    return FailFromServer(*session_, status);
  }
  return kSqlSuccess;
}

SQLResult FbConnection::cancel(CancelKind kind) {
  const std::lock_guard<std::mutex> lock(cancel_mutex_);
  if (!cancelable_) return kSqlSuccess;
  ISC_STATUS status[ISC_STATUS_LENGTH];
  isc_db_handle db = cancelable_;
  // kLink aborts the attachment's work; any other kind raises a cancel in the running call.
  const ISC_USHORT how = kind == CancelKind::kLink ? fb_cancel_abort : fb_cancel_raise;
  // A failure gives kSqlServerError with no text.
  if (session_->api->cancel_operation(status, &db, how)) return kSqlServerError;
  return kSqlSuccess;
}
