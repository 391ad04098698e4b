/*
 * Checks that RomCapacity and RomTypeCode match only exact type texts. A padded, empty or unknown
 * text falls back to 8192 bytes and gets no type code.
 */
#include "image/rom_type.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace romwriter {
namespace {

TEST(RomTypeTest, TableGivesCapacityAndTypeCodesByExactText) {
  const struct {
    std::string_view text;
    std::int32_t capacity;
    std::optional<std::uint8_t> programmingCode;
    std::optional<std::uint8_t> otherCode;
  } cases[] = {
      {"27256", 32768, 3, 3},
      {"27128", 16384, 2, 2},
      {"2764", 8192, 1, 1},
      {"2864", 8192, 4, 1},
      {"27256 ", 8192, std::nullopt, std::nullopt},
      {" 2764", 8192, std::nullopt, std::nullopt},
      {"", 8192, std::nullopt, std::nullopt},
      {"27C256", 8192, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RomCapacity(c.text), c.capacity) << c.text;
    // Only 2864 gives different codes for the two flag values: 4 when true, 1 when false.
    EXPECT_EQ(RomTypeCode(c.text, true), c.programmingCode) << c.text;
    EXPECT_EQ(RomTypeCode(c.text, false), c.otherCode) << c.text;
  }
}

}  // namespace
}  // namespace romwriter
