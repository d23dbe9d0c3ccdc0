// The command's table of posted rows: columns as wide as their widest cell in characters, numbers
// to the right, everything else to the left, no blanks at the ends of lines.
#include "command/rows_table.h"

#include <gtest/gtest.h>

namespace {

using Kind = PostedValue::Kind;

PostedValue Integer(std::int64_t value) {
  return {.kind = Kind::kInteger, .integer = value};
}
PostedValue Text(const char* text) {
  return {.kind = Kind::kText, .text = text};
}

TEST(RowsTable, AlignsNumbersRightAndTextLeftByCharacters) {
  const PostedRows posted{.columns = {"ASIENTO", "PREFIJO", "VENTAS", "NOTA", "TASA", "VIVA"},
                          .rows = {{Integer(1),
                                    Text("Cañón"),
                                    Text("32900.00"),
                                    {},
                                    {.kind = Kind::kFloat, .number = 0.5},
                                    {.kind = Kind::kBoolean, .integer = 1}},
                                   {Integer(12),
                                    Text("DOM"),
                                    Text("-5.10"),
                                    Text("x"),
                                    {.kind = Kind::kFloat, .number = 0.25},
                                    {.kind = Kind::kBoolean, .integer = 0}}}};
  EXPECT_EQ(RowsTable(posted),
            "ASIENTO  PREFIJO    VENTAS  NOTA  TASA  VIVA\n"
            "      1  Cañón    32900.00         0.5  sí\n"
            "     12  DOM         -5.10  x     0.25  no\n");
}

}  // namespace
