#include "image/hex_text.h"

#include <array>
#include <optional>

namespace romwriter {
namespace {

constexpr int kMaxSignificantDigits = 8;

constexpr std::int8_t kNotADigit = -1;

// Digit values by character code, for the record readers' inner loop.
constexpr std::array<std::int8_t, 256> kDigitValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(kNotADigit);
  for (int i = 0; i < 10; ++i) values['0' + i] = static_cast<std::int8_t>(i);
  for (int i = 0; i < 6; ++i) {
    values['A' + i] = static_cast<std::int8_t>(10 + i);
    values['a' + i] = static_cast<std::int8_t>(10 + i);
  }
  return values;
}();

std::optional<std::uint32_t> DigitValue(char c) {
  const std::int8_t value = kDigitValues[static_cast<unsigned char>(c)];
  if (value == kNotADigit) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::uint32_t HexTextToNumber(std::string_view text) {
  // An empty text fails, and a failure gives 0 as the empty sum does.
  std::uint32_t value = 0;
  int significantDigits = 0;
  for (char c : text) {
    if (c == '\0') break;
    std::optional<std::uint32_t> digit = DigitValue(c);
    if (!digit) return 0;
    if (value != 0 || *digit != 0) ++significantDigits;
    if (significantDigits > kMaxSignificantDigits) return 0;
    value = value * 16 + *digit;
  }
  return value;
}

// The conversion of a two-character text, spelt out: the record readers call it for every
// pair of every line.
std::uint16_t HexByte(char first, char second) {
  const std::optional<std::uint32_t> high = DigitValue(first);
  if (!high) return 0;
  if (second == '\0') return static_cast<std::uint16_t>(*high);
  const std::optional<std::uint32_t> low = DigitValue(second);
  if (!low) return 0;
  return static_cast<std::uint16_t>(*high * 16 + *low);
}

}  // namespace romwriter
