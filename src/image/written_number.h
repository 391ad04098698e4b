#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace romwriter {

// Numbers as romwriter-cli's options and the board files write them.

// Decimal, or hexadecimal after "0x"; std::nullopt for anything else.
std::optional<std::uint64_t> ParseNumber(std::string_view text);

// An address: decimal, or hexadecimal after "0x"; std::nullopt for anything else, a negative
// number included.
std::optional<std::int32_t> ParseAddress(std::string_view text);

// A signed number: an optional "-" or "+", then decimal, or hexadecimal after "0x"
// ("-0xE000"); std::nullopt for anything else, and for a magnitude beyond 32 bits.
std::optional<std::int64_t> ParseSignedNumber(std::string_view text);

// A split as "W:I", as srec_cat -split W I: W 2 or 4, and I below W; the width and the index.
std::optional<std::pair<int, int>> ParseSplit(std::string_view text);

}  // namespace romwriter
