#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace romwriter {

// A SHA-1 digest: what tells two ROMs apart when their CRC-32s agree, which anyone can make
// them do by appending four chosen bytes.
using Sha1 = std::array<std::uint8_t, 20>;

// The hashes ROM databases list a ROM by.
struct RomDigest {
  std::uint64_t size = 0;
  std::uint32_t crc32 = 0;
  Sha1 sha1{};
};

RomDigest DigestOf(std::span<const std::uint8_t> bytes);

// Lower-case hexadecimal, as the databases spell them, so a text can be searched for in them
// as it is: "c1e6ab10", and forty digits for a SHA-1.
std::string Crc32Text(std::uint32_t crc32);
std::string Sha1Text(const Sha1& sha1);

// The same texts read back, in either case; std::nullopt for anything else than exactly
// 8 (or 40) hexadecimal digits.
std::optional<std::uint32_t> ParseCrc32(std::string_view text);
std::optional<Sha1> ParseSha1(std::string_view text);

}  // namespace romwriter
