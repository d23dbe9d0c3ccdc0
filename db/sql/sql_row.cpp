#include "db/sql/sql_row.h"

#include <algorithm>
#include <cstring>

#include "base/date_time.h"
#include "base/exceptions.h"

SQLRow::SQLRow(const std::vector<SQLColumnDesc>& columns)
    : storage_(columns.size()), buffers_(columns.size()) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto index = static_cast<std::uint16_t>(i);
    if (columns[i].type == SqlType::Blob) {
      blobs_.push_back(index);
      continue;
    }
    if (columns[i].type == SqlType::Timestamp) timestamps_.push_back(index);
    // Fixed-size values take at most a decimal's room; text and bytes their column's length.
    const std::size_t room =
        std::max<std::size_t>(std::max(sizeof(SQLTimeStamp), sizeof(TBcd)), columns[i].length);
    storage_[i].resize(room);
    buffers_[i].data = storage_[i].data();
    buffers_[i].size = static_cast<std::uint32_t>(room);
  }
}

void SQLRow::Read(ISQLCursor& cursor, LastDriverError& last) {
  CheckDriver(cursor.readRow(buffers_.data(), static_cast<std::uint16_t>(buffers_.size())), &cursor,
              last);
  if (!blobs_.empty() || !timestamps_.empty()) ReadRest(cursor, last);
}

void SQLRow::ReadRest(ISQLCursor& cursor, LastDriverError& last) {
  for (const std::uint16_t i : blobs_) {
    SQLColumnBuffer& buffer = buffers_[i];
    CheckDriver(cursor.getBlob(i + 1, storage_[i], buffer.isNull), &cursor, last);
    buffer.data = storage_[i].data();
    buffer.length = static_cast<std::uint32_t>(storage_[i].size());
  }
  // A timestamp comes as its parts; its field keeps milliseconds since the start of the calendar.
  for (const std::uint16_t i : timestamps_) {
    SQLColumnBuffer& buffer = buffers_[i];
    if (buffer.isNull) continue;
    SQLTimeStamp ts;
    std::memcpy(&ts, buffer.data, sizeof ts);
    TDateTime date = 0;
    if (!TryEncodeDate(ts.Year, ts.Month, ts.Day, date)) {
      // The driver handed a date that is no date: say so rather than store garbage.
      last.message = "dbExpress Error: [0x0007]: Invalid Data Translation";
      throw EDatabaseError(last.message);
    }
    const double ms = static_cast<double>(DateToDayNumber(date)) * kMSecsPerDay +
                      ((ts.Hour * 60.0 + ts.Minute) * 60.0 + ts.Second) * 1000.0 + ts.Fraction;
    std::memcpy(buffer.data, &ms, buffer.length = sizeof ms);
  }
}

std::vector<ColumnValue> SQLRow::Values() const {
  std::vector<ColumnValue> values;
  values.reserve(buffers_.size());
  for (std::size_t i = 0; i < buffers_.size(); ++i)
    values.emplace_back(IsNull(i), Data(i), Size(i));
  return values;
}
