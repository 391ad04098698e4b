#include "image/hex_text.h"

namespace romwriter {
namespace {

constexpr int kMaxSignificantDigits = 8;

}  // namespace

std::uint32_t HexTextToNumber(std::string_view text) {
  // An empty text fails, and a failure gives 0 as the empty sum does.
  std::uint32_t value = 0;
  int significantDigits = 0;
  for (char c : text) {
    if (c == '\0') break;
    const std::int8_t digit = hex_digits::Value(c);
    if (digit == hex_digits::kNotADigit) return 0;
    if (value != 0 || digit != 0) ++significantDigits;
    if (significantDigits > kMaxSignificantDigits) return 0;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

}  // namespace romwriter
