// Copies of a value view: a widened decimal lives in the view's own bytes, which a copy must carry
// with it rather than keep pointing into the view it came from.
#include <gtest/gtest.h>

#include <cstring>

#include "data/engine/ds_types.h"

namespace engine {
namespace {

TEST(ValueView, ACopyPointsAtItsOwnBytesOrWhereTheOriginalPointed) {
  static const std::uint8_t kOutside[4] = {1, 2, 3, 4};
  struct Case {
    const char* name;
    bool inOwnBytes;
    bool assigned;  // else copy-constructed
  };
  const Case cases[] = {{"own bytes, copy-constructed", true, false},
                        {"own bytes, assigned", true, true},
                        {"outside bytes, copy-constructed", false, false},
                        {"outside bytes, assigned", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DSValueView source;
    source.blank = DSBlank::kValue;
    source.type = DSType::kBcd;
    for (std::uint8_t i = 0; i < sizeof source.own; ++i) source.own[i] = i + 10;
    source.data = c.inOwnBytes ? source.own : kOutside;
    source.size = c.inOwnBytes ? sizeof source.own : sizeof kOutside;
    DSValueView assigned;
    DSValueView constructed(source);
    if (c.assigned) assigned = source;
    const DSValueView& copy = c.assigned ? assigned : constructed;
    std::uint8_t expected[sizeof source.own];
    std::memcpy(expected, source.data, source.size);
    // The original goes on to hold another value.
    std::memset(source.own, 0, sizeof source.own);
    EXPECT_EQ(copy.blank, DSBlank::kValue);
    EXPECT_EQ(copy.type, DSType::kBcd);
    ASSERT_EQ(copy.size, c.inOwnBytes ? sizeof source.own : sizeof kOutside);
    EXPECT_EQ(copy.data, c.inOwnBytes ? copy.own : kOutside);
    EXPECT_EQ(std::memcmp(copy.data, expected, copy.size), 0);
  }
}

}  // namespace
}  // namespace engine
