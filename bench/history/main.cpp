// bench-history: how long opening the history of postings takes over a large record (until its
// list can show the first runs with the filters applied) against a bare loop that reads the same
// file and parses every line whole with the same JSON library, keeping nothing; how much memory
// the open takes; and how long the list takes to follow a prefix typed into its filter.
//
//   bench-history [folder] [lines]
//
// The record (default /tmp/bench-history/CONTABILIZACIONES.jsonl, 100,000 lines) is written once
// and reused. The two sides alternate, whole rounds. The peak resident memory is measured in a
// process of its own. The last line is "ratio R peak_mib M file_mib F", F the record's size.
#include <QByteArrayView>
#include <QFile>
#include <QJsonDocument>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/common/peak_memory.h"
#include "bench/common/rounds.h"
#include "bench/history/history_record_file.h"
#include "history/history_filter.h"
#include "history/history_model.h"
#include "history/record_lines.h"

namespace {

// What the history's window opens: the model, its filter preset to a company, the first runs
// it shows.
struct OpenHistory {
  std::unique_ptr<PostingHistoryModel> model;
  std::unique_ptr<PostingHistoryFilter> filter;
};

constexpr int kFirstRunsShown = 40;

OpenHistory Open(const QString& path) {
  OpenHistory open;
  open.model =
      std::make_unique<PostingHistoryModel>(ReadPostingHistory(path), FormatSettings::Default());
  open.filter = std::make_unique<PostingHistoryFilter>();
  open.filter->SetCompany(QStringLiteral("01"));
  open.filter->setSourceModel(open.model.get());
  const int shown = std::min(kFirstRunsShown, open.filter->rowCount());
  for (int row = 0; row < shown; ++row) {
    for (int column = 0; column < open.filter->columnCount(); ++column) {
      open.filter->index(row, column).data();
    }
  }
  if (open.filter->rowCount() == 0) throw std::runtime_error("the history shows no run");
  return open;
}

std::int64_t BareParse(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot open the record");
  RecordLines lines(file);
  QByteArrayView line;
  std::int64_t objects = 0;
  while (lines.Next(line)) {
    if (QJsonDocument::fromJson(line.toByteArray()).isObject()) ++objects;
  }
  return objects;
}

// Types "CAJ17" into the prefix filter a key at a time; prints each key's time and the slowest.
void TimeTypedPrefix(const QString& path) {
  OpenHistory open = Open(path);
  const QString typed = QStringLiteral("CAJ17");
  double slowest = 0;
  for (qsizetype n = 1; n <= typed.size(); ++n) {
    const double seconds = Seconds([&] {
      open.filter->SetPrefix(typed.first(n));
      open.filter->index(0, 0).data();
    });
    slowest = std::max(slowest, seconds);
    std::printf("prefix \"%s\": %d runs in %.1f ms\n", qPrintable(typed.first(n)),
                open.filter->rowCount(), seconds * 1000);
  }
  std::printf("filter by typed prefix: slowest key %.1f ms\n", slowest * 1000);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc >= 3 && std::strcmp(argv[1], "--open-once") == 0) {
      const OpenHistory open = Open(QString::fromStdString(argv[2]));
      std::printf("shown %d\npeak_kib %ld\n", open.filter->rowCount(), PeakKib());
      return 0;
    }
    const std::string folder = argc > 1 ? argv[1] : "/tmp/bench-history";
    const std::int64_t lines = argc > 2 ? std::stoll(argv[2]) : 100'000;
    const std::string path = folder + "/CONTABILIZACIONES.jsonl";
    EnsureHistoryRecord(path, lines);
    const double fileMib = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    std::printf("record %s, %lld lines, %.1f MiB\n", path.c_str(), static_cast<long long>(lines),
                fileMib);
    std::fflush(stdout);
    const QString record = QString::fromStdString(path);
    const Comparison c = Alternate(
        kWholeRounds,
        {"history",
         [&] {
           std::size_t runs = 0;
           const Timing t = Measure([&] { runs = Open(record).model->History().runs.size(); });
           if (static_cast<std::int64_t>(runs) != lines)
             throw std::runtime_error("the history missed lines");
           return t;
         }},
        {"bare", [&] {
           std::int64_t objects = 0;
           const Timing t = Measure([&] { objects = BareParse(record); });
           if (objects != lines) throw std::runtime_error("the bare loop missed lines");
           return t;
         }});
    TimeTypedPrefix(record);
    const double peak = MeasurePeakMib(path);
    std::printf("ratio %.3f peak_mib %.1f file_mib %.1f\n", c.ratio, peak, fileMib);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench-history: %s\n", e.what());
    return 1;
  }
}
