#include "db/sql/sql_row.h"

#include <algorithm>
#include <cstring>

#include "base/date_time.h"
#include "base/exceptions.h"

SQLRow::SQLRow(const std::vector<SQLColumnDesc>& columns)
    : values_(columns.size()), buffers_(columns.size()) {
  types_.reserve(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const SqlType type = columns[i].type;
    types_.push_back(type);
    if (type == SqlType::Blob) continue;  // read on its own, into bytes of its length
    // Fixed-size values take at most a timestamp's room; text and bytes their column's length.
    const std::size_t room =
        std::max<std::size_t>(std::max(sizeof(SQLTimeStamp), sizeof(TBcd)), columns[i].length);
    values_[i].bytes_.resize(room);
    buffers_[i].data = values_[i].bytes_.data();
    buffers_[i].size = static_cast<std::uint32_t>(room);
  }
}

void SQLRow::Read(ISQLCursor& cursor, LastDriverError& last) {
  CheckDriver(cursor.getRow(buffers_.data(), static_cast<std::uint16_t>(buffers_.size())), &cursor,
              last);
  for (std::size_t i = 0; i < values_.size(); ++i) {
    ColumnValue& value = values_[i];
    const SQLColumnBuffer& buffer = buffers_[i];
    value.is_null_ = buffer.isNull;
    value.size_ = buffer.length;
    switch (types_[i]) {
      case SqlType::Blob: {
        bool isNull = true;
        CheckDriver(cursor.getBlob(static_cast<std::uint16_t>(i + 1), value.bytes_, isNull),
                    &cursor, last);
        value.is_null_ = isNull;
        value.size_ = static_cast<std::uint32_t>(value.bytes_.size());
        break;
      }
      case SqlType::Timestamp: {
        if (value.is_null_) break;
        SQLTimeStamp ts;
        std::memcpy(&ts, value.bytes_.data(), sizeof ts);
        TDateTime date = 0;
        if (!TryEncodeDate(ts.Year, ts.Month, ts.Day, date)) {
          // The driver handed a date that is no date: say so rather than store garbage.
          last.message = "dbExpress Error: [0x0007]: Invalid Data Translation";
          throw EDatabaseError(last.message);
        }
        const double ms = static_cast<double>(DateToDayNumber(date)) * kMSecsPerDay +
                          ((ts.Hour * 60.0 + ts.Minute) * 60.0 + ts.Second) * 1000.0 + ts.Fraction;
        std::memcpy(value.bytes_.data(), &ms, value.size_ = sizeof ms);
        break;
      }
      default:
        break;
    }
  }
}
