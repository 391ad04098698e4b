#include "ui/number_text.h"

#include <algorithm>
#include <cstdio>

namespace romwriter {
namespace {

std::optional<unsigned> DigitValue(char c, unsigned base) {
  unsigned value = 0;
  if (c >= '0' && c <= '9') {
    value = static_cast<unsigned>(c - '0');
  } else if (c >= 'A' && c <= 'F') {
    value = static_cast<unsigned>(c - 'A' + 10);
  } else if (c >= 'a' && c <= 'f') {
    value = static_cast<unsigned>(c - 'a' + 10);
  } else {
    return std::nullopt;
  }
  if (value >= base) return std::nullopt;
  return value;
}

// The digits alone, as a magnitude; std::nullopt past `limit`.
std::optional<std::uint64_t> ReadDigits(std::string_view digits, unsigned base,
                                        std::uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (char c : digits) {
    std::optional<unsigned> digit = DigitValue(c, base);
    if (!digit) return std::nullopt;
    magnitude = magnitude * base + *digit;
    if (magnitude > limit) return std::nullopt;
  }
  return magnitude;
}

std::string_view WithoutBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool IsDecimal(std::string_view digits) {
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Strips the mark that makes a text hexadecimal, and says which base the digits are in.
unsigned BaseOf(std::string_view& digits) {
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    digits.remove_prefix(2);
    return 16;
  }
  if (digits.starts_with('$') || digits.starts_with('x') || digits.starts_with('X')) {
    digits.remove_prefix(1);
    return 16;
  }
  if (digits.ends_with('h') || digits.ends_with('H')) {
    digits.remove_suffix(1);
    return 16;
  }
  return IsDecimal(digits) ? 10 : 16;
}

}  // namespace

std::optional<std::int32_t> ParseAddressText(std::string_view text) {
  text = WithoutBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const unsigned base = BaseOf(text);
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
  std::optional<std::uint64_t> magnitude = ReadDigits(text, base, limit);
  if (!magnitude) return std::nullopt;
  const auto bits = static_cast<std::uint32_t>(*magnitude);
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

std::string HexDisplayText(std::int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
  return text;
}

}  // namespace romwriter
