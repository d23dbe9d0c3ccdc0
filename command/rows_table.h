// The rows a posting returned as a table for people: the column names, then one line per row,
// columns two blanks apart, numbers aligned right.
#pragma once

#include <string>

#include "posting/posted_rows.h"

// Each line ends in "\n"; null values show as blanks. Widths count characters, not bytes.
std::string RowsTable(const PostedRows& posted);
