/*
 * Formats a value as "0x" plus zero-padded upper-case hexadecimal.
 */
#include "platform/hex_text.h"

#include <array>
#include <cstdio>

namespace romwriter {

std::string HexText(std::uint64_t value, int digits) {
  std::array<char, 24> text{};
  // With digits 4, value 0x1A4 gives "0x01A4".
  std::snprintf(text.data(), text.size(), "0x%0*llX", digits,
                static_cast<unsigned long long>(value));
  return text.data();
}

}  // namespace romwriter
