#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace romwriter {

// The ROM type is looked up by the exact text of the type box each time it is needed:
// "27256 " (with a blank) matches nothing and falls back to the smallest capacity.
struct RomType {
  std::string_view text;
  std::int32_t capacity;
  std::uint8_t programmingTypeCode;  // operation codes 1 and 2
  std::uint8_t otherTypeCode;        // every other operation code
};

// The type the type box starts with, and the one asked for where the box names none.
inline constexpr std::string_view kDefaultRomTypeText = "27256";

// The entries in the order the type box lists them.
const RomType* FindRomType(std::string_view text);

// 8,192 for a text that names no ROM type.
std::int32_t RomCapacity(std::string_view text);

// No type code for a text that names no ROM type: the command byte is then 0.
std::optional<std::uint8_t> RomTypeCode(std::string_view text, bool programmingOperation);

}  // namespace romwriter
