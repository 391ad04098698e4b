#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace romwriter {

// An address field's text read as the run-time's string-to-integer conversion reads it:
// leading blanks, an optional sign, then decimal digits, or hexadecimal digits after "$",
// "x", "X" or "0x". std::nullopt for anything else, the empty text included, and for a
// decimal number beyond 32 bits. Hexadecimal takes up to eight digits, read as the 32-bit
// two's complement ("$FFFFFFFF" is -1).
std::optional<std::int32_t> ParseIntText(std::string_view text);

// "0x" and at least four upper-case hexadecimal digits; a negative number as its 32-bit two's
// complement (-1 gives 0xFFFFFFFF).
std::string HexDisplayText(std::int32_t value);

}  // namespace romwriter
