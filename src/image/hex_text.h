#pragma once

#include <cstdint>
#include <string_view>

namespace romwriter {

// The text read as "0x" followed by it: hexadecimal digits of either case up to the end or
// the first NUL, at least one and at most eight significant ones. Anything else, a blank
// included, gives 0, which cannot be told apart from a converted 0.
std::uint32_t HexTextToNumber(std::string_view text);

// The conversion of the two characters `first` then `second`: 0 to 255. A NUL second
// character leaves the value of `first` alone.
std::uint16_t HexByte(char first, char second);

}  // namespace romwriter
