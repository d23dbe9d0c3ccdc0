/*
 * Holds one database connection: it loads the driver library and its entry function, connects with
 * options taken from params_, runs transactions and statements, and tells registered clients when
 * it closes or is destroyed. Open fills driver_, connection_ and meta_data_ and reads capabilities
 * from them. Close notifies clients, and Disconnect then releases the objects in reverse order.
 * NewCommand may open a second connection once the statement limit is reached outside a
 * transaction. cancel_mutex_ guards connection_ and second_connection_ so that InterruptStatement
 * can cancel through them. transactions_started_ makes kept statements from an earlier transaction
 * prepare again.
 */
#include "db/sql/sql_connection.h"

#include <algorithm>
#include <thread>

#include "base/exceptions.h"
#include "base/text.h"

namespace {

// Shows the hour-glass for the life of the object, so a failure puts the pointer back too.
class BusyScope {
 public:
  // Keeps only a reference to the hook, so the std::function must outlive the scope. An empty hook
  // means no calls.
  explicit BusyScope(const std::function<void(bool)>& hook) : hook_(hook) {
    if (hook_) hook_(true);
  }
  ~BusyScope() {
    if (hook_) hook_(false);
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  const std::function<void(bool)>& hook_;
};

// The value is trimmed and compared with "TRUE" through SameText; anything that does not match,
// including empty text, counts as false.
bool IsTrue(std::string_view value) {
  return SameText(Trim(value), "TRUE");
}

enum class OptionKind { kText, kTruth, kNumber, kNonEmptyText, kIsolation };

struct OptionRule {
  const char* parameter;  // empty: the driver name + " TransIsolation"
  std::int32_t option;
  OptionKind kind;
};

// In the order the driver receives them.
constexpr OptionRule kOptionRules[] = {
    {"HostName", ConnectionOption::HostName, OptionKind::kText},
    {"RoleName", ConnectionOption::RoleName, OptionKind::kText},
    {"WaitOnLocks", ConnectionOption::WaitOnLocks, OptionKind::kTruth},
    {"CommitRetain", ConnectionOption::CommitRetain, OptionKind::kTruth},
    {"AutoCommit", ConnectionOption::AutoCommit, OptionKind::kTruth},
    {"BlockingMode", ConnectionOption::BlockingMode, OptionKind::kTruth},
    {"ServerCharSet", ConnectionOption::ServerCharSet, OptionKind::kNonEmptyText},
    {"", ConnectionOption::TransIsolation, OptionKind::kIsolation},
    {"SqlDialect", ConnectionOption::SqlDialect, OptionKind::kNumber},
    {"OS Authentication", ConnectionOption::OSAuthentication, OptionKind::kTruth},
    {"Server Port", ConnectionOption::ServerPort, OptionKind::kText},
    {"Multiple Transaction", ConnectionOption::MultipleTransaction, OptionKind::kTruth},
    {"Trim Char", ConnectionOption::TrimChar, OptionKind::kTruth},
    {"Custom String", ConnectionOption::CustomString, OptionKind::kText},
    {"Connection Timeout", ConnectionOption::ConnectionTimeout, OptionKind::kNumber},
};

// Any other text, empty included, gives 0.
std::int32_t IsolationLevel(std::string_view value) {
  const std::string lower = LowerCase(value);
  if (lower == "repeatableread") return 1;
  if (lower == "dirtyread") return 2;
  return 0;
}

// Any result other than success returns `fallback`; the reported length is ignored.
std::int32_t ReadIntOption(ISQLObject& object, std::int32_t option, std::int32_t fallback) {
  std::int32_t value = 0;
  std::int32_t length = 0;
  if (object.getOption(option, &value, sizeof value, length) != kSqlSuccess) return fallback;
  return value;
}

}  // namespace

// last_error_ calls NoteLinkLost through this lambda, which captures this.
TSQLConnection::TSQLConnection(TComponent* owner) : TComponent(owner) {
  last_error_.link_lost = [this] { NoteLinkLost(); };
}

TSQLConnection::~TSQLConnection() {
  // Datasets still registered outlive us only by mistake; let them drop their commands first.
  try {
    Close();
  } catch (...) {
    // A destructor cannot report; the driver objects are released below regardless.
  }
  // A copy, as in Close: ConnectionDestroyed may unregister the client.
  const std::vector<SQLConnectionClient*> clients = clients_;
  for (SQLConnectionClient* client : clients) client->ConnectionDestroyed();
}

// Loads the library once. When a new library is loaded, entry_ is cleared so that the symbol is
// looked up again in that library. Each failure raises with the trimmed name.
void TSQLConnection::LoadDriver() {
  if (!library_) {
    const std::string name = Trim(LibraryName);
    library_ = DynamicLibrary::Load(name);
    if (!library_) DatabaseErrorFmt("Unable to Load %s", nullptr, name);
    entry_ = nullptr;
  }
  if (entry_ == nullptr) {
    const std::string func = Trim(GetDriverFunc);
    entry_ = reinterpret_cast<SQLDriverEntry>(library_->Symbol(func.c_str()));
    if (entry_ == nullptr) DatabaseErrorFmt("Unable to Find Procedure %s", nullptr, func);
  }
}

// An option whose parameter is missing or has an empty value is skipped. The isolation parameter
// is named after the driver, for example "X TransIsolation" for DriverName "X". kText sends the
// trimmed value even when trimming leaves it empty; kNonEmptyText skips that case.
void TSQLConnection::SetConnectionOptions(ISQLConnection& connection) {
  for (const OptionRule& rule : kOptionRules) {
    const std::string name =
        *rule.parameter != '\0' ? std::string(rule.parameter) : DriverName + " TransIsolation";
    if (params_.IndexOfName(name) < 0) continue;
    const std::string value = params_.Value(name);
    if (value.empty()) continue;
    switch (rule.kind) {
      case OptionKind::kText:
        connection.setTextOption(rule.option, Trim(value).c_str());
        break;
      case OptionKind::kNonEmptyText:
        if (!Trim(value).empty()) connection.setTextOption(rule.option, Trim(value).c_str());
        break;
      case OptionKind::kTruth:
        connection.setOption(rule.option, IsTrue(value) ? 1 : 0);
        break;
      case OptionKind::kNumber:
        connection.setOption(rule.option, StrToInt(Trim(value)));
        break;
      case OptionKind::kIsolation:
        connection.setOption(rule.option, IsolationLevel(value));
        break;
    }
  }
}

// Options are set before connect, because they configure the connection. Only the database name is
// trimmed; user name and password are passed as stored.
std::unique_ptr<ISQLConnection> TSQLConnection::ConnectNew(ISQLDriver& driver) {
  std::unique_ptr<ISQLConnection> connection;
  // Without a connection object there is no text to ask for.
  CheckDriver(driver.getSQLConnection(connection), nullptr, last_error_);
  SetConnectionOptions(*connection);
  CheckDriver(connection->connect(Trim(params_.Value("Database")), params_.Value("User_Name"),
                                  params_.Value("Password")),
              connection.get(), last_error_);
  return connection;
}

// An open connection is reused. A lost link is replaced only outside a transaction; inside one it
// stays, so Rollback can skip the driver call and clear the state.
void TSQLConnection::Open() {
  if (connection_) {
    if (!link_lost_ || in_transaction_) return;
    Close();
  }
  BusyScope busy(wait_cursor_);
  LoadDriver();
  ISQLDriver* raw = nullptr;
  const std::string resourceFile = Trim(params_.Value("ErrorResourceFile"));
  // The raw driver is wrapped before the result is checked, so a failure still releases it.
  const SQLResult result = entry_(VendorLib.c_str(), resourceFile.c_str(), &raw);
  std::unique_ptr<ISQLDriver> driver(raw);
  if (result != kSqlSuccess || !driver) DatabaseErrorFmt("Unable to Load %s", nullptr, VendorLib);
  std::unique_ptr<ISQLConnection> connection = ConnectNew(*driver);
  std::int32_t maxStatements = 0;
  std::int32_t length = 0;
  CheckDriver(connection->getOption(ConnectionOption::MaxStatements, &maxStatements,
                                    sizeof maxStatements, length),
              connection.get(), last_error_);
  std::unique_ptr<ISQLMetaData> metaData;
  CheckDriver(connection->getSQLMetaData(metaData), connection.get(), last_error_);

  const std::string user = Trim(params_.Value("User_Name"));
  if (!user.empty()) metaData->setTextOption(MetaDataOption::SchemaName, user.c_str());
  // One byte is kept back from the driver so the text stays zero-terminated. If the call fails,
  // quote_char_ keeps its earlier value.
  char quote[16] = {};
  if (metaData->getOption(MetaDataOption::ObjectQuoteChar, quote, sizeof quote - 1, length) ==
      kSqlSuccess)
    quote_char_ = quote;
  // BlobSize gives -1 when the parameter is missing, and that value is still sent.
  const int blobSize = BlobSize();
  CheckDriver(connection->setOption(ConnectionOption::BlobSize, blobSize), connection.get(),
              last_error_);
  // If the option cannot be read, transactions are assumed supported and multiple transactions are
  // assumed not.
  supports_transactions_ = ReadIntOption(*metaData, MetaDataOption::SupportsTransaction, 1) != 0;
  supports_multiple_transactions_ =
      ReadIntOption(*metaData, MetaDataOption::SupportsTransactions, 0) != 0;

  // Members are set only after every step has succeeded. A failure before this point leaves the
  // component closed, and the locals release metaData, then connection, then driver, because
  // driver was declared first.
  max_statements_ = maxStatements;
  // Read once: a save runs a statement for every row.
  rowset_size_ = RowsetSize();
  selects_since_request_ = 0;
  in_transaction_ = false;
  link_lost_ = false;
  driver_ = std::move(driver);
  {
    // InterruptStatement reads connection_ under this lock.
    const std::lock_guard<std::mutex> lock(cancel_mutex_);
    connection_ = std::move(connection);
  }
  meta_data_ = std::move(metaData);
}

// Clients are told before the driver objects go, so they can drop their commands first.
void TSQLConnection::Close() {
  // Copy: a client may unregister while it closes.
  const std::vector<SQLConnectionClient*> clients = clients_;
  for (SQLConnectionClient* client : clients) client->ConnectionClosing();
  Disconnect();
}

// Metadata goes first. Both connections are moved out under the lock so that InterruptStatement
// cannot cancel on an object being disconnected. The second connection is disconnected before the
// first, and the driver, which created them, goes last.
void TSQLConnection::Disconnect() {
  if (!connection_) return;
  meta_data_.reset();
  std::unique_ptr<ISQLConnection> first, second;
  {
    const std::lock_guard<std::mutex> lock(cancel_mutex_);
    first = std::move(connection_);
    second = std::move(second_connection_);
  }
  if (second) second->disconnect();
  second.reset();
  first->disconnect();
  first.reset();
  driver_.reset();
  in_transaction_ = false;
  link_lost_ = false;
}

// Asks first for the running statement to end, waits `patience`, and then cancels the link. The
// lock is held only during each cancel, not across the sleep.
void TSQLConnection::InterruptStatement(std::chrono::milliseconds patience) noexcept {
  const auto cancel = [this](CancelKind kind) {
    const std::lock_guard<std::mutex> lock(cancel_mutex_);
    // A connection with nothing running, or a driver that cannot cancel, has nothing to end.
    if (connection_) connection_->cancel(kind);
    if (second_connection_) second_connection_->cancel(kind);
  };
  cancel(CancelKind::kStatement);
  std::this_thread::sleep_for(patience);
  cancel(CancelKind::kLink);
}

// Only the isolation level is set, read from the same parameter that SetConnectionOptions sends.
TTransactionDesc TSQLConnection::TransactionDesc() const {
  TTransactionDesc desc;
  desc.IsolationLevel = IsolationLevel(params_.Value(DriverName + " TransIsolation"));
  return desc;
}

// Opens the connection if needed. A second start is rejected unless multiple transactions are
// supported. The counter makes kept statements from earlier transactions prepare again.
// kSqlNotSupported is tolerated.
void TSQLConnection::StartTransaction() {
  Open();
  if (in_transaction_ && !supports_multiple_transactions_)
    DatabaseError("A transaction is already active");
  // Without driver support the calls are skipped, but the order of begin and end still holds.
  if (supports_transactions_) {
    const SQLResult result = connection_->beginTransaction(TransactionDesc());
    if (result != kSqlNotSupported) CheckDriver(result, connection_.get(), last_error_);
  }
  in_transaction_ = true;
  ++transactions_started_;
}

void TSQLConnection::Commit() {
  if (!in_transaction_) DatabaseError("There is no active transaction");
  if (supports_transactions_) {
    const SQLResult result = connection_->commit(TransactionDesc());
    // A failed end leaves the transaction open, so the caller can still roll it back.
    if (result != kSqlNotSupported) CheckDriver(result, connection_.get(), last_error_);
  }
  // Reached only when CheckDriver did not raise.
  in_transaction_ = false;
}

void TSQLConnection::Rollback() {
  if (!in_transaction_) DatabaseError("There is no active transaction");
  // With the link lost, the driver is not called, yet the flag is cleared below, so the next Open
  // reconnects.
  if (supports_transactions_ && !link_lost_) {
    const SQLResult result = connection_->rollback(TransactionDesc());
    // A failed end leaves the transaction open, so the caller can still roll it back.
    if (result != kSqlNotSupported) CheckDriver(result, connection_.get(), last_error_);
  }
  in_transaction_ = false;
}

int TSQLConnection::ExecuteDirect(std::string_view sql) {
  return Execute(sql, {});
}

int TSQLConnection::Execute(std::string_view sql, std::span<const SQLParamValue> params) {
  SQLKeptStatement once;
  return Execute(sql, params, once);
}

// In transaction 3, a kept statement with the same text and transaction_ 3 is reused. After a new
// StartTransaction makes the count 4, it is prepared again. Returns 0 when the statement produced
// a cursor, otherwise the rows affected, narrowed to int. The cursor closes on return.
int TSQLConnection::Execute(std::string_view sql, std::span<const SQLParamValue> params,
                            SQLKeptStatement& kept) {
  Open();
  if (trace_) trace_(sql, params);
  // Outside a transaction nothing is kept (nor would the driver keep it prepared): the statement
  // goes when this call ends.
  SQLKeptStatement once;
  if (!in_transaction_) kept.Release();
  SQLKeptStatement& use = in_transaction_ ? kept : once;
  if (!use.statement_ || use.transaction_ != transactions_started_ || use.text_ != sql) {
    use.Release();
    auto statement = std::make_unique<SQLStatement>(NewCommand(), last_error_);
    statement->Prepare(sql, static_cast<std::uint16_t>(params.size()), rowset_size_);
    use.statement_ = std::move(statement);
    use.text_ = sql;
    use.transaction_ = transactions_started_;
  }
  std::unique_ptr<ISQLCursor> cursor = use.statement_->Execute(params);
  if (cursor) return 0;
  return static_cast<int>(use.statement_->RowsAffected());
}

// Prepares a fresh statement on each call, nothing kept. The row is cleared first, so a false
// result leaves it empty. kSqlEof or kSqlNoMoreRows means no row; any other failure raises.
bool TSQLConnection::SelectFirstRow(std::string_view sql, std::span<const SQLParamValue> params,
                                    std::vector<ColumnValue>& row) {
  row.clear();
  Open();
  if (trace_) trace_(sql, params);
  SQLStatement statement(NewCommand(), last_error_);
  statement.Prepare(sql, static_cast<std::uint16_t>(params.size()), rowset_size_);
  NoteSelectPrepared();
  std::unique_ptr<ISQLCursor> cursor = statement.Execute(params);
  if (!cursor) DatabaseError("Cursor not returned from Query");
  const std::vector<SQLColumnDesc> columns = DescribeColumns(*cursor, last_error_);
  const SQLResult r = cursor->next();
  if (r == kSqlEof || r == kSqlNoMoreRows) return false;
  CheckDriver(r, cursor.get(), last_error_);
  SQLRow values(columns);
  values.Read(*cursor, last_error_);
  row = values.Values();
  return true;
}

// Empty or unparsable text gives 0.
std::int64_t TSQLConnection::LocaleCode() const {
  std::int64_t value = 0;
  const std::string text = Trim(params_.Value("LocaleCode"));
  if (text.empty() || !TryStrToInt64("$" + text, value)) return 0;
  return value;
}

// A missing parameter gives -1. A present parameter goes to StrToInt even when it is empty.
int TSQLConnection::BlobSize() const {
  if (params_.IndexOfName("BlobSize") < 0) return -1;
  return StrToInt(Trim(params_.Value("BlobSize")));
}

// A missing parameter gives kDefaultRowsetSize.
int TSQLConnection::RowsetSize() const {
  if (params_.IndexOfName("RowsetSize") < 0) return kDefaultRowsetSize;
  return StrToInt(Trim(params_.Value("RowsetSize")));
}

// Outside a transaction, once selects_since_request_ reaches max_statements_ (for example 1 of 1),
// commands come from a second connection. That connection is created outside the lock, since
// connecting can take time, and is published under it. The count restarts on every call.
std::unique_ptr<ISQLCommand> TSQLConnection::NewCommand() {
  Open();
  ISQLConnection* source = connection_.get();
  if (max_statements_ > 0 && selects_since_request_ >= max_statements_ && !in_transaction_) {
    if (!second_connection_) {
      std::unique_ptr<ISQLConnection> second = ConnectNew(*driver_);
      const std::lock_guard<std::mutex> lock(cancel_mutex_);
      second_connection_ = std::move(second);
    }
    source = second_connection_.get();
  }
  selects_since_request_ = 0;
  std::unique_ptr<ISQLCommand> command;
  CheckDriver(source->getSQLCommand(command), source, last_error_);
  return command;
}

// The driver receives the name as an option and returns the quoted form. The last byte is forced
// to zero, so a full buffer still ends the string, and longer results are cut to 255 characters.
std::string TSQLConnection::QuotedObjectName(std::string_view name) {
  Open();
  const std::string plain(name);
  CheckDriver(connection_->setTextOption(ConnectionOption::QualifiedName, plain.c_str()),
              connection_.get(), last_error_);
  char buffer[256] = {};
  std::int32_t length = 0;
  CheckDriver(
      connection_->getOption(ConnectionOption::QuotedObjectName, buffer, sizeof buffer, length),
      connection_.get(), last_error_);
  buffer[sizeof buffer - 1] = '\0';
  return std::string(buffer);
}

// Adding a client that is already registered has no effect.
void TSQLConnection::AddClient(SQLConnectionClient* client) {
  if (std::find(clients_.begin(), clients_.end(), client) == clients_.end())
    clients_.push_back(client);
}

// Removes every occurrence; a client that is not registered is ignored.
void TSQLConnection::RemoveClient(SQLConnectionClient* client) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}
