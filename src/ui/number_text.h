#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace romwriter {

// An address field's text read as a number: blanks around it, an optional sign, then
// - hexadecimal digits after "0x", "$" or "x", or before "h" ("0x1F00", "$1F00", "1F00h");
// - decimal digits alone, which are decimal ("1000" is one thousand: decimal wins);
// - hexadecimal digits with a letter among them, which can only be hexadecimal ("1F00").
// std::nullopt for anything else, the empty text included, and for a decimal number beyond
// 32 bits. Hexadecimal takes up to eight digits, read as the 32-bit two's complement
// ("$FFFFFFFF" is -1).
std::optional<std::int32_t> ParseAddressText(std::string_view text);

// "0x" and at least four upper-case hexadecimal digits; a negative number as its 32-bit two's
// complement (-1 gives 0xFFFFFFFF).
std::string HexDisplayText(std::int32_t value);

}  // namespace romwriter
