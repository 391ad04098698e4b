#include "image/hex_text.h"

#include <gtest/gtest.h>

#include <string>

namespace romwriter {
namespace {

struct HexByteCase {
  char first;
  char second;
  std::uint16_t expected;
};

TEST(HexByteTest, ConvertsTwoCharactersAsTheTextConversionDoes) {
  const HexByteCase cases[] = {
      {'F', 'F', 255}, {'f', 'f', 255}, {'0', 'A', 10}, {'A', '\0', 10}, {'\0', 'A', 0},
      {'G', '0', 0},   {' ', '5', 0},   {'5', ' ', 0},  {'0', '0', 0},   {'9', 'c', 0x9C},
      {'0', 'G', 0},   {'\0', '\0', 0}, {'-', '1', 0},  {'x', '1', 0},
  };
  for (const HexByteCase& c : cases) {
    EXPECT_EQ(HexByte(c.first, c.second), c.expected)
        << "first " << int(c.first) << " second " << int(c.second);
  }
}

TEST(HexTextToNumberTest, ReadsUnsignedHexadecimalAndGivesZeroOnFailure) {
  const struct {
    std::string text;
    std::uint32_t expected;
  } cases[] = {
      {"123", 0x123},
      {"", 0},
      {" 12", 0},
      {"12 ", 0},
      {"FFFFFFFF", 0xFFFFFFFF},
      {"00000000FFFFFFFF", 0xFFFFFFFF},  // leading zeros are not significant
      {"100000000", 0},                  // a ninth significant digit
      {"aBcD", 0xABCD},
      {std::string("1F\0ZZ", 5), 0x1F},  // reading stops at NUL
      {std::string("\0"
                   "12",
                   3),
       0},
      {"0x12", 0},  // the "0x" is the conversion's own; a second one is no digit
      {"-1", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(HexTextToNumber(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace romwriter
