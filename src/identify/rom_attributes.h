#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "identify/database_set.h"

namespace romwriter {

// The texts a database gives for one ROM, as they stand in the file.
struct RomAttributeTexts {
  std::string_view name;
  std::string_view size;
  std::string_view crc;
  std::string_view sha1;
  std::string_view merge;  // the parent's name for the ROM, when the set shares it
};

// A ROM from its texts. What a database writes wrongly counts as not given: a size that is
// neither decimal nor 0x-hexadecimal (MAME writes both; some lists hold "13 994 400"), a CRC-32
// of other than one to eight hexadecimal digits, a SHA-1 of other than forty.
DatabaseRom RomFromTexts(const RomAttributeTexts& texts);

std::optional<std::uint64_t> ParseRomSize(std::string_view text);

// Names and descriptions longer than this are cut: a database is read as it streams by, and one
// absurd attribute must not hold the memory of a whole file.
inline constexpr std::size_t kLongestDatabaseText = 1024;

}  // namespace romwriter
