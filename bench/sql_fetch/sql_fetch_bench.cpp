// bench-sql-fetch: reading a 1,000,000-row adjustment table through the connection layer
// (the window's TAjuste, every field's native value as the provider takes it) against a bare loop
// on the client library reading the same columns.
//
//   bench-sql-fetch [--server[=HOST/PORT]] [folder] [rows]
//
// The database is made once in the folder (default /tmp/bench-sql-fetch) and reused by later
// runs; with --server it is made and read through that server, the bare loop too. The two sides
// alternate; the last line is "ratio R", the layer's median over the bare one's, and the line
// before it gives the same in processor time.
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/common/bench_database.h"
#include "bench/common/bench_target.h"
#include "bench/common/isc_check.h"
#include "bench/common/rounds.h"
#include "bench/common/window_data_module.h"
#include "db/dataset/field.h"
#include "db/sql/sql_dataset.h"

namespace {

// Every row and field through the layer; answers the rows and a checksum of the native bytes.
std::int64_t ReadThroughLayer(TSQLTable& table, std::uint64_t& sum) {
  table.Open();
  std::int64_t rows = 0;
  const int fields = table.FieldCount();
  for (; !table.Eof(); table.Next()) {
    for (int i = 0; i < fields; ++i) {
      TFieldData data;
      if (table.Fields(i).GetData(data)) sum += data.Data[0] + data.Size;
    }
    ++rows;
  }
  table.Close();
  return rows;
}

// The same rows straight from the client library, values copied out of its buffers.
std::int64_t ReadBare(isc_db_handle& db, std::uint64_t& sum) {
  ISC_STATUS_ARRAY st{};
  isc_tr_handle tr = 0;
  static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                             isc_tpb_rec_version, isc_tpb_wait};
  isc_start_transaction(st, &tr, 1, &db, sizeof tpb, tpb);
  Check(st);
  isc_stmt_handle stmt = 0;
  isc_dsql_allocate_statement(st, &db, &stmt);
  Check(st);
  std::vector<char> buffer(XSQLDA_LENGTH(5));
  auto* out = reinterpret_cast<XSQLDA*>(buffer.data());
  out->version = SQLDA_VERSION1;
  out->sqln = 5;
  isc_dsql_prepare(st, &tr, &stmt, 0, " select * from \"AJUSTE_CIERRE\"", SQL_DIALECT_V6, out);
  Check(st);
  std::int64_t storage[5] = {};
  short nulls[5] = {};
  for (int i = 0; i < 5; ++i) {
    out->sqlvar[i].sqldata = reinterpret_cast<char*>(&storage[i]);
    out->sqlvar[i].sqlind = &nulls[i];
  }
  isc_dsql_execute(st, &tr, &stmt, SQL_DIALECT_V6, nullptr);
  Check(st);
  std::int64_t rows = 0;
  std::int32_t id = 0, from = 0, to = 0;
  std::int64_t rate = 0, factor = 0;
  while (isc_dsql_fetch(st, &stmt, SQL_DIALECT_V6, out) == 0) {
    std::memcpy(&id, &storage[0], sizeof id);
    std::memcpy(&from, &storage[1], sizeof from);
    if (nulls[2] == 0) std::memcpy(&to, &storage[2], sizeof to);
    std::memcpy(&rate, &storage[3], sizeof rate);
    std::memcpy(&factor, &storage[4], sizeof factor);
    sum += static_cast<std::uint64_t>(id + from + to + rate + factor);
    ++rows;
  }
  Check(st);
  isc_dsql_free_statement(st, &stmt, DSQL_drop);
  isc_commit_transaction(st, &tr);
  Check(st);
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const BenchTarget target = ParseBenchArguments(argc, argv, "/tmp/bench-sql-fetch", 1'000'000);
    const std::string location = target.Location("ajuste.fdb");
    std::printf("database %s, %lld rows\n", location.c_str(), static_cast<long long>(target.rows));
    std::fflush(stdout);
    EnsureBenchDatabase(location, target.Path("ajuste.fdb"), target.rows);

    const auto module = WindowDataModule(location);
    isc_db_handle db = AttachBench(location);
    std::uint64_t sink = 0;
    const auto check = [&](std::int64_t rows, const char* side) {
      if (rows != target.rows) throw std::runtime_error(std::string(side) + ": wrong row count");
    };
    const Comparison c = Alternate(
        kComparisonRounds,
        {"layer",
         [&] {
           return Measure([&] { check(ReadThroughLayer(module->TAjuste(), sink), "layer"); });
         }},
        {"bare loop", [&] { return Measure([&] { check(ReadBare(db, sink), "bare loop"); }); }});
    ISC_STATUS_ARRAY st{};
    isc_detach_database(st, &db);
    if (sink == 0) throw std::runtime_error("no values read");
    std::printf("ratio %.3f\n", c.ratio);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench-sql-fetch: %s\n", e.what());
    return 1;
  }
}
