/*
 * Checks the text forms of numbers: the address field reads bare digits as hexadecimal unless they
 * are marked decimal, the settings file reads bare decimal digits as decimal, and the converters
 * between the two keep each value. The display helpers are checked for padding, letter case and
 * negatives.
 */
#include "ui/number_text.h"

#include <gtest/gtest.h>

namespace romwriter {
namespace {

struct ParseCase {
  const char* text;
  std::optional<std::int32_t> value;
};

class ParseAddressTextTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseAddressTextTest, ReadsHexadecimalUnlessMarkedDecimal) {
  // The text goes into the failure message, so a failing row names its input.
  EXPECT_EQ(ParseAddressText(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Worked cases: "0b101" is 0xB101, since bare digits are hexadecimal; "FFFFFFFF" wraps to -1 in 32
// bits, while nine digits are refused; "10d" is decimal ten, but in "1FFD" the D stays a digit;
// "#2147483648" is refused, though its negative fits.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseAddressTextTest,
    testing::Values(
        // Hexadecimal, bare: digits alone are hexadecimal too.
        ParseCase{"1FFF", 0x1FFF}, ParseCase{"1000", 0x1000}, ParseCase{"0100", 0x100},
        ParseCase{"7fff", 0x7FFF}, ParseCase{"0", 0}, ParseCase{" 12 ", 0x12},
        ParseCase{"ABCD", 0xABCD}, ParseCase{"1FFD", 0x1FFD}, ParseCase{"0b101", 0xB101},
        ParseCase{"-1", -1}, ParseCase{"+10", 16}, ParseCase{"FFFFFFFF", -1},
        // Hexadecimal by its mark before or after the digits.
        ParseCase{"0x7FFF", 0x7FFF}, ParseCase{"0X1f00", 0x1F00}, ParseCase{"$100", 0x100},
        ParseCase{"1F00h", 0x1F00}, ParseCase{"1000H", 0x1000}, ParseCase{"-0xE000", -0xE000},
        ParseCase{"-$10", -16},
        // Decimal only when marked; a "d" after decimal digits is the mark, not a digit.
        ParseCase{"#8191", 8191}, ParseCase{"8191d", 8191}, ParseCase{"8191D", 8191},
        ParseCase{"10d", 10}, ParseCase{"-#16", -16}, ParseCase{"#2147483647", 2147483647},
        ParseCase{"-#2147483648", INT32_MIN}, ParseCase{"#2147483648", std::nullopt},
        // No address.
        ParseCase{"100000000", std::nullopt}, ParseCase{"", std::nullopt},
        ParseCase{"   ", std::nullopt}, ParseCase{"-", std::nullopt}, ParseCase{"#", std::nullopt},
        ParseCase{"1.5", std::nullopt}, ParseCase{"0x", std::nullopt}, ParseCase{"h", std::nullopt},
        ParseCase{"12G", std::nullopt}, ParseCase{"0x1Fh", std::nullopt},
        ParseCase{"#1F", std::nullopt}, ParseCase{"#10h", std::nullopt},
        ParseCase{"x10", std::nullopt}, ParseCase{"1 F", std::nullopt},
        ParseCase{"0x-1", std::nullopt}));

// The settings file keeps the numbers as earlier versions read them: decimal digits alone are
// decimal there. What the fields show and what is stored keep each number's meaning, and a
// number the user did not change is written back exactly as it was stored.
TEST(StoredNumberTextTest, ReadsDecimalDigitsAsDecimalAndTheRestAsHexadecimal) {
  EXPECT_EQ(ParseStoredNumberText("1000"), 1000);
  EXPECT_EQ(ParseStoredNumberText("-4096"), -4096);
  EXPECT_EQ(ParseStoredNumberText("0x1000"), 0x1000);
  EXPECT_EQ(ParseStoredNumberText("$10"), 16);
  // A leading "x" reads as hexadecimal here, though the field refuses it, and the "#" mark is
  // refused.
  EXPECT_EQ(ParseStoredNumberText("x10"), 16);
  EXPECT_EQ(ParseStoredNumberText("1F00"), 0x1F00);
  EXPECT_EQ(ParseStoredNumberText("#10"), std::nullopt);
}

TEST(StoredNumberTextTest, KeepsEachNumbersMeaningBetweenTheFileAndTheField) {
  // "x10" is shown as "#16" because the field would refuse "x10". Text that reads as no number,
  // such as "junk", passes through unchanged.
  const std::pair<const char*, const char*> storedAndShown[] = {
      {"1000", "#1000"},      {"-4096", "-#4096"}, {"0x1F00", "0x1F00"}, {"E000", "E000"},
      {"-0xE000", "-0xE000"}, {"x10", "#16"},      {"junk", "junk"},     {"", ""},
  };
  for (const auto& [stored, shown] : storedAndShown) {
    EXPECT_EQ(FieldTextOfStoredNumber(stored), shown) << stored;
    EXPECT_EQ(ParseAddressText(FieldTextOfStoredNumber(stored)), ParseStoredNumberText(stored))
        << stored;
  }
  for (const char* stored : {"1000", "-4096", "0x1F00", "E000", "-0xE000"}) {
    EXPECT_EQ(StoredTextOfFieldNumber(FieldTextOfStoredNumber(stored)), stored);
  }
  // Bare digits that are all decimal gain "0x", so the stored reader, which takes them as decimal,
  // keeps the value: "0100" becomes "0x100". The decimal mark is dropped. "-1" and text that is
  // already hexadecimal to both readers stay as typed.
  const std::pair<const char*, const char*> typedAndStored[] = {
      {"1000", "0x1000"}, {"0100", "0x100"}, {"10", "0x10"}, {"1000d", "1000"},
      {"#1000", "1000"},  {"-#16", "-16"},   {"-1", "-1"},   {"-1000", "-0x1000"},
      {"7FFF", "7FFF"},   {"$10", "$10"},    {"0x", "0x"},
  };
  for (const auto& [typed, stored] : typedAndStored) {
    EXPECT_EQ(StoredTextOfFieldNumber(typed), stored) << typed;
  }
}

TEST(AddressFieldTextTest, ShowsAtLeastFourUpperCaseHexadecimalDigitsUnmarked) {
  EXPECT_EQ(AddressFieldText(0), "0000");
  EXPECT_EQ(AddressFieldText(0x1FFF), "1FFF");
  EXPECT_EQ(AddressFieldText(0x12345), "12345");
  // Here negatives are a sign and the padded magnitude.
  EXPECT_EQ(AddressFieldText(-1), "-0001");
  // The magnitude 0x80000000 does not fit int32_t, so only the round trip through ParseAddressText
  // is checked.
  EXPECT_EQ(ParseAddressText(AddressFieldText(INT32_MIN)), INT32_MIN);
}

TEST(HexDisplayTextTest, ShowsAtLeastFourUpperCaseDigitsAndNegativesAsTwosComplement) {
  EXPECT_EQ(HexDisplayText(0), "0x0000");
  EXPECT_EQ(HexDisplayText(32767), "0x7FFF");
  EXPECT_EQ(HexDisplayText(40000), "0x9C40");
  EXPECT_EQ(HexDisplayText(0x12345), "0x12345");
  // Negatives show as 32-bit two's complement: -4 is 0xFFFFFFFC.
  EXPECT_EQ(HexDisplayText(-1), "0xFFFFFFFF");
  EXPECT_EQ(HexDisplayText(-4), "0xFFFFFFFC");
}

}  // namespace
}  // namespace romwriter
