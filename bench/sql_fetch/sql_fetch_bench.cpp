// bench-sql-fetch: reading a 1,000,000-row adjustment table through the connection layer
// (the window's TAjuste, every field's native value as the provider takes it) against a bare loop
// on the client library reading the same columns.
//
//   bench-sql-fetch [--server[=HOST/PORT]] [folder] [rows]
//
// The database is made once in the folder (default /tmp/bench-sql-fetch) and reused by later
// runs; with --server it is made and read through that server, the bare loop too. The two sides
// alternate round by round, and within a round take turns reading 10,000 rows each, so that the
// machine's changing speed falls on both alike; the last line is "ratio R", the layer's median
// over the bare one's, and the line before it gives the same in processor time.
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

// Rows a side reads in one step; a step takes a few milliseconds.
constexpr std::int64_t kStepRows = 10'000;

// Every row and field through the layer, a step at a time; counts the rows and sums the native
// bytes.
class LayerReader {
 public:
  explicit LayerReader(TSQLTable& table) : table_(table) {}

  void Start() {
    rows_ = 0;
    table_.Open();
  }
  // False once every row is read.
  bool Step() {
    const int fields = table_.FieldCount();
    for (std::int64_t n = 0; n < kStepRows && !table_.Eof(); ++n, table_.Next()) {
      for (int i = 0; i < fields; ++i) {
        TFieldData data;
        if (table_.Fields(i).GetData(data)) sum_ += data.Data[0] + data.Size;
      }
      ++rows_;
    }
    return !table_.Eof();
  }
  void Finish() { table_.Close(); }

  std::int64_t rows() const { return rows_; }
  std::uint64_t sum() const { return sum_; }

 private:
  TSQLTable& table_;
  std::int64_t rows_ = 0;
  std::uint64_t sum_ = 0;
};

// The same rows straight from the client library, values copied out of its buffers.
class BareReader {
 public:
  explicit BareReader(isc_db_handle& db) : db_(db), buffer_(XSQLDA_LENGTH(5)) {}

  void Start() {
    rows_ = 0;
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                               isc_tpb_rec_version, isc_tpb_wait};
    isc_start_transaction(st_, &tr_, 1, &db_, sizeof tpb, tpb);
    Check(st_);
    isc_dsql_allocate_statement(st_, &db_, &stmt_);
    Check(st_);
    auto* out = Out();
    out->version = SQLDA_VERSION1;
    out->sqln = 5;
    isc_dsql_prepare(st_, &tr_, &stmt_, 0, " select * from \"AJUSTE_CIERRE\"", SQL_DIALECT_V6, out);
    Check(st_);
    for (int i = 0; i < 5; ++i) {
      out->sqlvar[i].sqldata = reinterpret_cast<char*>(&storage_[i]);
      out->sqlvar[i].sqlind = &nulls_[i];
    }
    isc_dsql_execute(st_, &tr_, &stmt_, SQL_DIALECT_V6, nullptr);
    Check(st_);
  }
  // False once every row is read.
  bool Step() {
    std::int32_t id = 0, from = 0, to = 0;
    std::int64_t rate = 0, factor = 0;
    for (std::int64_t n = 0; n < kStepRows; ++n) {
      const ISC_STATUS fetched = isc_dsql_fetch(st_, &stmt_, SQL_DIALECT_V6, Out());
      if (fetched != 0) {
        if (fetched != 100) Check(st_);
        return false;
      }
      std::memcpy(&id, &storage_[0], sizeof id);
      std::memcpy(&from, &storage_[1], sizeof from);
      if (nulls_[2] == 0) std::memcpy(&to, &storage_[2], sizeof to);
      std::memcpy(&rate, &storage_[3], sizeof rate);
      std::memcpy(&factor, &storage_[4], sizeof factor);
      sum_ += static_cast<std::uint64_t>(id + from + to + rate + factor);
      ++rows_;
    }
    return true;
  }
  void Finish() {
    isc_dsql_free_statement(st_, &stmt_, DSQL_drop);
    isc_commit_transaction(st_, &tr_);
    Check(st_);
  }

  std::int64_t rows() const { return rows_; }
  std::uint64_t sum() const { return sum_; }

 private:
  XSQLDA* Out() { return reinterpret_cast<XSQLDA*>(buffer_.data()); }

  isc_db_handle& db_;
  ISC_STATUS_ARRAY st_{};
  isc_tr_handle tr_ = 0;
  isc_stmt_handle stmt_ = 0;
  std::vector<char> buffer_;
  std::int64_t storage_[5] = {};
  short nulls_[5] = {};
  std::int64_t rows_ = 0;
  std::uint64_t sum_ = 0;
};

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
    LayerReader layer(module->TAjuste());
    BareReader bare(db);
    // A side's round ends with every row read, none more.
    const auto finish = [&](auto& reader, const char* side) {
      reader.Finish();
      if (reader.rows() != target.rows)
        throw std::runtime_error(std::string(side) + ": wrong row count");
    };
    const Comparison c =
        AlternateSteps(kComparisonRounds,
                       {"layer", [&] { layer.Start(); }, [&] { return layer.Step(); },
                        [&] { finish(layer, "layer"); }},
                       {"bare loop", [&] { bare.Start(); }, [&] { return bare.Step(); },
                        [&] { finish(bare, "bare loop"); }});
    ISC_STATUS_ARRAY st{};
    isc_detach_database(st, &db);
    if (layer.sum() == 0 || bare.sum() == 0) throw std::runtime_error("no values read");
    std::printf("ratio %.3f\n", c.ratio);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench-sql-fetch: %s\n", e.what());
    return 1;
  }
}
