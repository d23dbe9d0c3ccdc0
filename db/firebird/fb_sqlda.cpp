/*
 * Holds an XSQLDA in raw_, a buffer of max_align_t units so the struct is suitably aligned,
 * together with the storage its entries point at. Reserve sizes it and wipes everything. Before
 * fetching, AllocateBuffers gives every described entry a slot in one row block. For parameters,
 * SetValue and SetNull fill entries one by one with separate per-entry buffers. DescribeColumn and
 * IsScaledInteger read single entries to find a column's logical type and its decimal shape.
 */
#include "db/firebird/fb_sqlda.h"

#include <algorithm>
#include <cstring>

Sqlda::Sqlda(int capacity) {
  Reserve(capacity);
}

// Asks for at least one entry and rounds the byte count up to whole max_align_t units. Replacing
// raw_ zeroes every entry, so sqldata and sqlind pointers set earlier are gone, and the row block
// and parameter buffers go with them.
void Sqlda::Reserve(int count) {
  count = std::max(count, 1);
  const std::size_t bytes = XSQLDA_LENGTH(count);
  raw_.assign((bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t), {});
  row_.clear();
  rowSize_ = 0;
  buffers_.clear();
  indicators_.clear();
  XSQLDA* da = get();
  da->version = SQLDA_VERSION1;
  da->sqln = static_cast<ISC_SHORT>(count);
  da->sqld = 0;
}

// Example with kAlign 16 and two entries, an INTEGER (sqllen 4) and a VARCHAR(10) (sqllen 10): the
// indicators take 4 bytes, padded to 16. Entry 0 sits at 16 and takes 16 bytes. Entry 1 needs 12
// bytes, sits at 32 and takes 16. So rowSize_ is 48.
void Sqlda::AllocateBuffers() {
  // sqld can exceed sqln after a describe, and only sqln entries exist in raw_.
  const int n = std::min<int>(Count(), get()->sqln);
  buffers_.clear();
  indicators_.clear();
  // Indicators first, then each value at an offset aligned for any of its types.
  constexpr std::size_t kAlign = alignof(std::max_align_t);
  std::vector<std::size_t> offsets(n);
  std::size_t size = (n * sizeof(short) + kAlign - 1) / kAlign * kAlign;
  for (int i = 0; i < n; ++i) {
    const XSQLVAR& var = Var(i);
    std::size_t bytes = static_cast<std::size_t>(var.sqllen);
    // A VARYING value is laid out after a 2-byte length, so its slot needs that much more.
    if ((var.sqltype & ~1) == SQL_VARYING) bytes += sizeof(short);
    offsets[i] = size;
    // Taking at least one byte keeps a zero-length entry from sharing its offset with the next
    // entry.
    size += (std::max<std::size_t>(bytes, 1) + kAlign - 1) / kAlign * kAlign;
  }
  row_.assign(size / kAlign, {});
  rowSize_ = size;
  short* indicators = reinterpret_cast<short*>(Row());
  for (int i = 0; i < n; ++i) {
    XSQLVAR& var = Var(i);
    var.sqldata = Row() + offsets[i];
    var.sqlind = &indicators[i];
  }
}

void Sqlda::SetValue(int index, short sqltype, short sqlsubtype, short sqlscale, const void* data,
                     std::size_t size) {
  Assign(index, sqltype, sqlsubtype, sqlscale, data, size, false);
}

void Sqlda::SetNull(int index, short sqltype, short sqlsubtype, short sqlscale) {
  Assign(index, sqltype, sqlsubtype, sqlscale, nullptr, 0, true);
}

// Works separately from the row block of AllocateBuffers. The first call, and any call after the
// entry count changes, creates one indicator per entry, set to -1. An entry that is never assigned
// therefore goes to the server as null.
void Sqlda::Assign(int index, short sqltype, short sqlsubtype, short sqlscale, const void* data,
                   std::size_t size, bool null) {
  const int n = std::min<int>(Count(), get()->sqln);
  if (static_cast<int>(buffers_.size()) != n) {
    buffers_.resize(n);
    indicators_.resize(n, -1);
    for (int i = 0; i < n; ++i) Var(i).sqlind = &indicators_[i];
  }
  XSQLVAR& var = Var(index);
  // The low bit marks the entry as nullable, so the server reads its indicator.
  var.sqltype = static_cast<short>(sqltype | 1);
  var.sqlsubtype = sqlsubtype;
  var.sqlscale = sqlscale;
  auto& buffer = buffers_[index];
  if (null) {
    // A null still gets a one-byte buffer so that sqldata is not null, while sqllen stays 0.
    buffer.assign(1, 0);
    var.sqllen = 0;
    indicators_[index] = -1;
  } else {
    const char* bytes = static_cast<const char*>(data);
    // A null data pointer copies nothing, whatever size says.
    buffer.assign(bytes, bytes + (bytes ? size : 0));
    var.sqllen = static_cast<ISC_SHORT>(buffer.size());
    // An empty value keeps sqllen 0 but gets one byte, so that buffer.data() has storage behind
    // it.
    if (buffer.empty()) buffer.push_back(0);
    indicators_[index] = 0;
  }
  var.sqldata = buffer.data();
  var.sqlind = &indicators_[index];
}

// The nullable bit is masked off first. A negative scale counts, and so does a subtype of 1 or 2
// even at scale 0.
bool IsScaledInteger(const XSQLVAR& var) {
  const int type = var.sqltype & ~1;
  return (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64) &&
         (var.sqlscale < 0 || var.sqlsubtype == 1 || var.sqlsubtype == 2);
}

// A scaled integer becomes Bcd with scale -sqlscale. When the declared precision is 0, it takes
// the widest the storage can hold: 4 digits for SQL_SHORT, 9 for SQL_LONG, 18 for SQL_INT64. For
// example, a SQL_LONG at sqlscale -2 with no declared precision gives precision 9 and scale 2.
// Text in the octets charset becomes bytes, and text precision is sqllen in bytes.
ColumnShape DescribeColumn(const XSQLVAR& var, int declaredPrecision) {
  ColumnShape shape;
  const int type = var.sqltype & ~1;
  constexpr int kCharsetOctets = 1;
  if (IsScaledInteger(var)) {
    const int widest = type == SQL_SHORT ? 4 : type == SQL_LONG ? 9 : 18;
    shape.type = SqlType::Bcd;
    shape.scale = static_cast<std::int16_t>(-var.sqlscale);
    shape.precision = static_cast<std::int16_t>(declaredPrecision > 0 ? declaredPrecision : widest);
    shape.length = sizeof(TBcd);
    return shape;
  }
  switch (type) {
    case SQL_TEXT:
      shape.type = (var.sqlsubtype & 0xFF) == kCharsetOctets ? SqlType::Bytes : SqlType::Text;
      if (shape.type == SqlType::Text) shape.subType = SqlSubType::FixedChar;
      shape.length = static_cast<std::uint32_t>(var.sqllen);
      shape.precision = var.sqllen;
      break;
    case SQL_VARYING:
      shape.type = (var.sqlsubtype & 0xFF) == kCharsetOctets ? SqlType::VarBytes : SqlType::Text;
      shape.length = static_cast<std::uint32_t>(var.sqllen);
      shape.precision = var.sqllen;
      break;
    case SQL_SHORT:
      shape.type = SqlType::Int16;
      shape.precision = 5;
      break;
    case SQL_LONG:
      shape.type = SqlType::Int32;
      shape.precision = 10;
      break;
    case SQL_INT64:
      shape.type = SqlType::Int64;
      shape.precision = 19;
      break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      shape.type = SqlType::Float;
      shape.precision = 15;
      break;
    case SQL_TYPE_DATE:
      shape.type = SqlType::Date;
      break;
    case SQL_TYPE_TIME:
      shape.type = SqlType::Time;
      break;
    case SQL_TIMESTAMP:
      shape.type = SqlType::Timestamp;
      break;
    case SQL_BLOB:
      shape.type = SqlType::Blob;
      shape.subType = var.sqlsubtype == 1 ? SqlSubType::Memo : SqlSubType::Binary;
      shape.length = sizeof(ISC_QUAD);
      break;
    case SQL_BOOLEAN:
      shape.type = SqlType::Boolean;
      break;
    default:
      shape.type = SqlType::Unknown;
      shape.length = static_cast<std::uint32_t>(var.sqllen);
      break;
  }
  // A fixed-size type's length is the size of its native value.
  if (const std::uint32_t size = NativeSize(shape.type)) shape.length = size;
  return shape;
}
