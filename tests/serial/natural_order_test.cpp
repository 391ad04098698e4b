/*
 * Checks NaturalLess: runs of digits compare by numeric value, so COM2 sorts before COM10 and
 * COM02 before COM3, while a string that is a prefix of another sorts first.
 */
#include "serial/natural_order.h"

#include <gtest/gtest.h>

#include <string_view>

namespace romwriter {
namespace {

TEST(NaturalLess, CountsDigitRunsByValue) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool less;
  };
  const Case cases[] = {
      {"COM2", "COM10", true},    {"COM10", "COM2", false},    {"COM9", "COM9", false},
      {"COM02", "COM3", true},    {"COM", "COM1", true},       {"COM1", "COM", false},
      {"ttyS9", "ttyUSB0", true}, {"ttyS10", "ttyS10a", true}, {"A1B2", "A1B10", true},
  };
  for (const Case& c : cases) EXPECT_EQ(NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

}  // namespace
}  // namespace romwriter
