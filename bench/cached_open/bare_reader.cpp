/*
 * Reads AJUSTE_CIERRE straight through the Firebird client library: one attachment, a read-only,
 * read-committed transaction and one prepared five-column SELECT whose output columns each point
 * into their own 8-byte slot. It then fetches until the end of the rows, counting all of them and
 * those whose start date equals the given day. On a failure it releases the statement, then the
 * transaction, then the attachment, and rethrows.
 */
#include "bench/cached_open/bare_reader.h"

#include <ibase.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "bench/common/isc_check.h"

BareReadResult BareRead(const std::string& location, std::int32_t firebirdDay) {
  ISC_STATUS_ARRAY st{};
  isc_db_handle db = AttachBench(location);
  isc_tr_handle tr = 0;
  isc_stmt_handle stmt = 0;
  BareReadResult result;
  try {
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                               isc_tpb_rec_version};
    isc_start_transaction(st, &tr, 1, &db, sizeof tpb, tpb);
    Check(st);
    isc_dsql_allocate_statement(st, &db, &stmt);
    Check(st);
    // XSQLDA_LENGTH(5) sizes the descriptor for the five selected columns; prepare fills sqld with
    // the real count.
    std::vector<char> sqldaBuf(XSQLDA_LENGTH(5));
    auto* sqlda = reinterpret_cast<XSQLDA*>(sqldaBuf.data());
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = 5;
    isc_dsql_prepare(st, &tr, &stmt, 0,
                     "SELECT AJCI_ID, AJCI_FECINI, AJCI_FECFIN, AJCI_PORC, AJCI_FACTOR "
                     "FROM AJUSTE_CIERRE",
                     SQL_DIALECT_V6, sqlda);
    Check(st);
    // An 8-byte slot holds the 4-byte integer and dates as well as the 8-byte scaled
    // NUMERIC(15,4).
    std::vector<std::int64_t> storage(5);
    std::vector<short> nulls(5);
    for (int i = 0; i < sqlda->sqld; ++i) {
      sqlda->sqlvar[i].sqldata = reinterpret_cast<char*>(&storage[i]);
      sqlda->sqlvar[i].sqlind = &nulls[i];
    }
    isc_dsql_execute(st, &tr, &stmt, SQL_DIALECT_V6, nullptr);
    Check(st);
    for (;;) {
      const ISC_STATUS rc = isc_dsql_fetch(st, &stmt, SQL_DIALECT_V6, sqlda);
      // 100 marks the end of the rows; any other non-zero result is left to Check.
      if (rc == 100) break;
      Check(st);
      ++result.rows;
      std::int32_t day;
      // The date is a 4-byte day number at the start of its slot; memcpy reads it without going
      // through the int64.
      std::memcpy(&day, &storage[1], sizeof day);
      // A null date (indicator non-zero) never matches.
      if (nulls[1] == 0 && day == firebirdDay) ++result.matching;
    }
    isc_dsql_free_statement(st, &stmt, DSQL_drop);
    isc_commit_transaction(st, &tr);
    Check(st);
  } catch (...) {
    if (stmt) isc_dsql_free_statement(st, &stmt, DSQL_drop);
    if (tr) isc_rollback_transaction(st, &tr);
    isc_detach_database(st, &db);
    throw;
  }
  isc_detach_database(st, &db);
  return result;
}
