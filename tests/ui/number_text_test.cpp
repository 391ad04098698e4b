#include "ui/number_text.h"

#include <gtest/gtest.h>

namespace romwriter {
namespace {

struct ParseCase {
  const char* text;
  std::optional<std::int32_t> value;
};

class ParseAddressTextTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseAddressTextTest, ReadsHexadecimalByItsMarkOrItsLettersAndDigitsAloneAsDecimal) {
  EXPECT_EQ(ParseAddressText(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseAddressTextTest,
    testing::Values(
        // Decimal, as the fields show their values.
        ParseCase{"32767", 32767}, ParseCase{"  -1", -1}, ParseCase{"+5", 5}, ParseCase{"0", 0},
        ParseCase{"1000", 1000}, ParseCase{"0100", 100}, ParseCase{"12 ", 12},
        ParseCase{"2147483647", 2147483647}, ParseCase{"-2147483648", INT32_MIN},
        ParseCase{"2147483648", std::nullopt},
        // Hexadecimal by its mark before or after the digits.
        ParseCase{"0x1F00", 0x1F00}, ParseCase{"0X1f00", 0x1F00}, ParseCase{"1F00h", 0x1F00},
        ParseCase{"1000h", 0x1000}, ParseCase{"0x1000", 0x1000}, ParseCase{"1f00H", 0x1F00},
        ParseCase{"$7FFF", 0x7FFF}, ParseCase{"x10", 16}, ParseCase{"X10", 16},
        ParseCase{"-$10", -16}, ParseCase{"$FFFFFFFF", -1}, ParseCase{" 0x7FFF ", 0x7FFF},
        // Hexadecimal by a letter among its digits.
        ParseCase{"1F00", 0x1F00}, ParseCase{"12a", 0x12A}, ParseCase{"ff", 0xFF},
        // No address.
        ParseCase{"$100000000", std::nullopt}, ParseCase{"", std::nullopt},
        ParseCase{"   ", std::nullopt}, ParseCase{"-", std::nullopt},
        ParseCase{"1.5", std::nullopt}, ParseCase{"0x", std::nullopt}, ParseCase{"h", std::nullopt},
        ParseCase{"12G", std::nullopt}, ParseCase{"0x1Fh", std::nullopt},
        ParseCase{"1 F", std::nullopt}, ParseCase{"0x-1", std::nullopt}));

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
