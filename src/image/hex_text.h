#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace romwriter {

namespace hex_digits {

inline constexpr std::int8_t kNotADigit = -1;

// Digit values by character code; the record readers look up every character of a file.
inline constexpr std::array<std::int8_t, 256> kValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(kNotADigit);
  for (int i = 0; i < 10; ++i) values['0' + i] = static_cast<std::int8_t>(i);
  for (int i = 0; i < 6; ++i) {
    values['A' + i] = static_cast<std::int8_t>(10 + i);
    values['a' + i] = static_cast<std::int8_t>(10 + i);
  }
  return values;
}();

inline std::int8_t Value(char c) { return kValues[static_cast<unsigned char>(c)]; }

}  // namespace hex_digits

// The text read as "0x" followed by it: hexadecimal digits of either case up to the end or
// the first NUL, at least one and at most eight significant ones. Anything else, a blank
// included, gives 0, which cannot be told apart from a converted 0.
std::uint32_t HexTextToNumber(std::string_view text);

// The conversion of the two characters `first` then `second`, spelt out for the record
// readers, which call it for every pair of every line: 0 to 255. A NUL second character
// leaves the value of `first` alone.
inline std::uint16_t HexByte(char first, char second) {
  const std::int8_t high = hex_digits::Value(first);
  if (high == hex_digits::kNotADigit) return 0;
  if (second == '\0') return static_cast<std::uint16_t>(high);
  const std::int8_t low = hex_digits::Value(second);
  if (low == hex_digits::kNotADigit) return 0;
  return static_cast<std::uint16_t>(high * 16 + low);
}

}  // namespace romwriter
