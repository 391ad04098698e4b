/*
 * Turns the texts a database gives for one ROM into a DatabaseRom: sizes are read as decimal or
 * 0x-prefixed hexadecimal, CRC-32s as one to eight hexadecimal digits, and the name is cut to
 * kLongestDatabaseText. A text that does not parse whole leaves its field empty.
 */
#include "identify/rom_attributes.h"

#include <charconv>

namespace romwriter {
namespace {

std::optional<std::uint64_t> ParseUnsigned(std::string_view text, int base) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // Every character must be used, so "13 994 400" stops at the first space and is rejected rather
  // than read as 13. A value too large for 64 bits also fails. A bare "0x" leaves an empty text,
  // which fails at the check above.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::uint64_t> ParseRomSize(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) return ParseUnsigned(text.substr(2), 16);
  return ParseUnsigned(text, 10);
}

DatabaseRom RomFromTexts(const RomAttributeTexts& texts) {
  DatabaseRom rom;
  rom.name.assign(texts.name.substr(0, kLongestDatabaseText));
  rom.size = ParseRomSize(texts.size);
  // A CRC-32 with its leading zeros left out is still the same CRC-32.
  if (texts.crc.size() <= 8) {
    if (const std::optional<std::uint64_t> crc = ParseUnsigned(texts.crc, 16)) {
      rom.crc32 = static_cast<std::uint32_t>(*crc);
    }
  }
  rom.sha1 = ParseSha1(texts.sha1);
  rom.shared = !texts.merge.empty();
  return rom;
}

}  // namespace romwriter
