#include "image/hex_text.h"

#include <optional>

namespace romwriter {
namespace {

constexpr int kMaxSignificantDigits = 8;

std::optional<std::uint32_t> DigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
  return std::nullopt;
}

}  // namespace

std::uint32_t HexTextToNumber(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return 0;
  std::uint32_t value = 0;
  int significantDigits = 0;
  for (char c : text) {
    std::optional<std::uint32_t> digit = DigitValue(c);
    if (!digit) return 0;
    if (value != 0 || *digit != 0) ++significantDigits;
    if (significantDigits > kMaxSignificantDigits) return 0;
    value = value * 16 + *digit;
  }
  return value;
}

std::uint16_t HexByte(char first, char second) {
  const char pair[2] = {first, second};
  return static_cast<std::uint16_t>(HexTextToNumber(std::string_view(pair, 2)));
}

}  // namespace romwriter
