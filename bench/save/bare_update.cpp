/*
 * Drives the Firebird client API directly. Sqlda lays out an XSQLDA whose entries point at the
 * caller's variables, so a fetch writes into them and an execute reads from them. Select runs a
 * query in a transaction of its own and calls back after each fetch. Update binds six parameters
 * to one BareRow that is overwritten before each execute. Check follows the client calls to turn a
 * failed status into an exception, and Update frees its statement and rolls back before
 * rethrowing.
 */
#include "bench/save/bare_update.h"

#include <stdexcept>

#include "bench/common/isc_check.h"

namespace {

// An XSQLDA of `n` entries pointing at the caller's values, none of them null.
class Sqlda {
 public:
  explicit Sqlda(int n) : buffer_(XSQLDA_LENGTH(n)) {
    get()->version = SQLDA_VERSION1;
    get()->sqln = static_cast<short>(n);
    get()->sqld = static_cast<short>(n);
  }
  XSQLDA* get() { return reinterpret_cast<XSQLDA*>(buffer_.data()); }
  // Stores only a pointer, so the variable must outlive every fetch or execute; with no indicator,
  // the value is always passed as not null.
  void Bind(int i, short type, short scale, void* data, short size) {
    XSQLVAR& v = get()->sqlvar[i];
    v.sqltype = type;
    v.sqlscale = scale;
    v.sqldata = static_cast<char*>(data);
    v.sqllen = size;
    v.sqlind = nullptr;
  }

 private:
  std::vector<char> buffer_;
};

// Runs `select` and calls `row` after each fetch into `out`.
template <typename F>
void Select(isc_db_handle& db, const char* select, Sqlda& out, F row) {
  ISC_STATUS_ARRAY st{};
  isc_tr_handle tr = 0;
  isc_stmt_handle stmt = 0;
  isc_start_transaction(st, &tr, 1, &db, 0, nullptr);
  Check(st);
  isc_dsql_allocate_statement(st, &db, &stmt);
  Check(st);
  isc_dsql_prepare(st, &tr, &stmt, 0, select, SQL_DIALECT_V6, nullptr);
  Check(st);
  isc_dsql_execute(st, &tr, &stmt, SQL_DIALECT_V6, nullptr);
  Check(st);
  while (isc_dsql_fetch(st, &stmt, SQL_DIALECT_V6, out.get()) == 0) row();
  isc_dsql_free_statement(st, &stmt, DSQL_drop);
  isc_commit_transaction(st, &tr);
  Check(st);
}

}  // namespace

BareConnection::BareConnection(const std::string& location) : db_(AttachBench(location)) {}

BareConnection::~BareConnection() {
  ISC_STATUS_ARRAY st{};
  isc_detach_database(st, &db_);
}

std::vector<BareRow> BareConnection::ReadRows(std::int64_t (*newFactor)(std::int32_t)) {
  std::vector<BareRow> rows;
  BareRow r;
  Sqlda out(5);
  out.Bind(0, SQL_LONG, 0, &r.id, 4);
  out.Bind(1, SQL_TYPE_DATE, 0, &r.start, 4);
  out.Bind(2, SQL_TYPE_DATE, 0, &r.end, 4);
  // Scale -4 means a decimal of 0.8 arrives as 8000.
  out.Bind(3, SQL_INT64, -4, &r.rate, 8);
  out.Bind(4, SQL_INT64, -4, &r.factor, 8);
  Select(db_, "select AJCI_ID, AJCI_FECINI, AJCI_FECFIN, AJCI_PORC, AJCI_FACTOR from AJUSTE_CIERRE",
         out, [&] {
           // r is reused for every fetch, and push_back stores a copy with its new factor.
           r.newFactor = newFactor(r.id);
           rows.push_back(r);
         });
  return rows;
}

std::int64_t BareConnection::FactorSum() {
  std::int64_t sum = 0;
  Sqlda out(1);
  out.Bind(0, SQL_INT64, -4, &sum, 8);
  Select(db_, "select sum(AJCI_FACTOR) from AJUSTE_CIERRE", out, [] {});
  return sum;
}

void BareConnection::Execute(const std::string& sql) {
  ExecuteImmediate(db_, sql);
}

// The rows the last execution of `stmt` updated, from the statement's record counts.
std::int64_t UpdatedRows(isc_stmt_handle& stmt) {
  ISC_STATUS_ARRAY st{};
  const char items[] = {isc_info_sql_records};
  char info[64] = {};
  isc_dsql_sql_info(st, &stmt, sizeof items, items, sizeof info, info);
  Check(st);
  if (info[0] != isc_info_sql_records) return -1;
  // Items follow the leading tag and its two-byte length; each item is a tag byte, a two-byte
  // length, then the value, so an item of length 4 moves p by 7.
  for (const char* p = info + 3; p + 3 <= info + sizeof info && *p != isc_info_end;) {
    const short length = static_cast<short>(isc_vax_integer(p + 1, 2));
    if (*p == isc_info_req_update_count) return isc_vax_integer(p + 3, length);
    p += 3 + length;
  }
  return -1;
}

void BareConnection::Update(const std::string& sql, const std::vector<BareRow>& rows,
                            const UpdateLoop& loop) {
  ISC_STATUS_ARRAY st{};
  isc_tr_handle tr = 0;
  isc_stmt_handle stmt = 0;
  try {
    // Writes at read committed with record versions, and waits on lock conflicts instead of
    // failing.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                               isc_tpb_rec_version, isc_tpb_wait};
    isc_start_transaction(st, &tr, 1, &db_, sizeof tpb, tpb);
    Check(st);
    BareRow row;
    Sqlda in(6);
    in.Bind(0, SQL_INT64, -4, &row.newFactor, 8);
    in.Bind(1, SQL_LONG, 0, &row.id, 4);
    in.Bind(2, SQL_TYPE_DATE, 0, &row.start, 4);
    in.Bind(3, SQL_TYPE_DATE, 0, &row.end, 4);
    in.Bind(4, SQL_INT64, -4, &row.rate, 8);
    in.Bind(5, SQL_INT64, -4, &row.factor, 8);
    const auto prepare = [&] {
      isc_dsql_allocate_statement(st, &db_, &stmt);
      Check(st);
      isc_dsql_prepare(st, &tr, &stmt, 0, sql.c_str(), SQL_DIALECT_V6, nullptr);
      Check(st);
    };
    if (!loop.prepareEveryRow) prepare();
    for (const BareRow& r : rows) {
      // The parameters are bound to row, so copying r in is what changes them; the new factor
      // comes first, then the five old values.
      row = r;
      if (loop.prepareEveryRow) prepare();
      isc_dsql_execute(st, &tr, &stmt, SQL_DIALECT_V6, in.get());
      Check(st);
      // Any count other than 1, including -1 when none is reported, throws, and the transaction is
      // rolled back.
      if (loop.readCounts && UpdatedRows(stmt) != 1)
        throw std::runtime_error("a row was not updated once");
      if (loop.prepareEveryRow) isc_dsql_free_statement(st, &stmt, DSQL_drop);
    }
    if (stmt) isc_dsql_free_statement(st, &stmt, DSQL_drop);
    isc_commit_transaction(st, &tr);
    Check(st);
  } catch (...) {
    // Frees the statement and rolls back whatever was sent before rethrowing.
    if (stmt) isc_dsql_free_statement(st, &stmt, DSQL_drop);
    if (tr) isc_rollback_transaction(st, &tr);
    throw;
  }
}
