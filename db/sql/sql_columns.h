// How a cursor's column descriptions become field definitions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/dataset/field_defs.h"
#include "db/driver/sql_driver.h"
#include "db/sql/sql_error.h"

// A column as the driver describes it.
struct SQLColumnDesc {
  std::string name;
  SqlType type = SqlType::Unknown;
  SqlSubType subType = SqlSubType::None;
  std::uint32_t length = 0;
  std::int16_t precision = 0;
  std::int16_t scale = 0;
  bool nullable = true;
  bool readOnly = false;
};

// The field definition for `column`; its name is taken as given. Decimals: the scale is taken as
// its absolute value and the precision raised to it; 38 digits with scale 0 or 38 become 32,8;
// over 14 digits or over 4 decimals make a formatted-BCD field (precision at most 32), others a
// BCD field.
TFieldDef ColumnFieldDef(const SQLColumnDesc& column);

// `name`, or, when `defs` holds it already (ignoring case), the first free "name_1", "name_2"...
std::string UniqueFieldName(const TFieldDefs& defs, const std::string& name);

// Reads the column descriptions of `cursor` (every column, in order). Failures are raised as
// composed messages remembered in `last`.
std::vector<SQLColumnDesc> DescribeColumns(ISQLCursor& cursor, LastDriverError& last);
