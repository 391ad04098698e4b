#include "ui/number_text.h"

#include <gtest/gtest.h>

namespace romwriter {
namespace {

struct ParseCase {
  const char* text;
  std::optional<std::int32_t> value;
};

class ParseIntTextTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseIntTextTest, ReadsAsTheRunTimeConversion) {
  EXPECT_EQ(ParseIntText(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseIntTextTest,
    testing::Values(ParseCase{"32767", 32767}, ParseCase{"  -1", -1}, ParseCase{"+5", 5},
                    ParseCase{"0", 0}, ParseCase{"$7FFF", 0x7FFF}, ParseCase{"x10", 16},
                    ParseCase{"X10", 16}, ParseCase{"0x1f", 31}, ParseCase{"-$10", -16},
                    ParseCase{"$FFFFFFFF", -1}, ParseCase{"2147483647", 2147483647},
                    ParseCase{"-2147483648", INT32_MIN}, ParseCase{"2147483648", std::nullopt},
                    ParseCase{"$100000000", std::nullopt}, ParseCase{"", std::nullopt},
                    ParseCase{"   ", std::nullopt}, ParseCase{"-", std::nullopt},
                    ParseCase{"12 ", std::nullopt}, ParseCase{"1.5", std::nullopt},
                    ParseCase{"0x", std::nullopt}, ParseCase{"12a", std::nullopt}));

TEST(HexDisplayTextTest, ShowsAtLeastFourUpperCaseDigitsAndNegativesAsTwosComplement) {
  EXPECT_EQ(HexDisplayText(0), "0x0000");
  EXPECT_EQ(HexDisplayText(32767), "0x7FFF");
  EXPECT_EQ(HexDisplayText(40000), "0x9C40");
  EXPECT_EQ(HexDisplayText(0x12345), "0x12345");
  EXPECT_EQ(HexDisplayText(-1), "0xFFFFFFFF");
  EXPECT_EQ(HexDisplayText(-4), "0xFFFFFFFC");
}

}  // namespace
}  // namespace romwriter
