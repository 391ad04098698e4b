/*
 * Computes a ROM's size, CRC-32 (zlib) and SHA-1 (Nettle), and turns both hashes into and back
 * from hexadecimal text. Formatting always writes lower case with every leading zero. Parsing
 * takes either case, but only at the exact length.
 */
#include "identify/rom_digest.h"

#include <nettle/sha1.h>
#include <zlib.h>

#include <algorithm>
#include <limits>

namespace romwriter {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::optional<unsigned> HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

}  // namespace

RomDigest DigestOf(std::span<const std::uint8_t> bytes) {
  RomDigest digest;
  digest.size = bytes.size();
  // zlib's crc32 takes at most a uInt at a time.
  uLong crc = crc32(0L, Z_NULL, 0);
  for (std::span<const std::uint8_t> rest = bytes; !rest.empty();) {
    // A span longer than a uInt can count is fed in pieces, so the length is never cut short by
    // the cast.
    const std::size_t chunk = std::min<std::size_t>(rest.size(), std::numeric_limits<uInt>::max());
    crc = crc32(crc, rest.data(), static_cast<uInt>(chunk));
    rest = rest.subspan(chunk);
  }
  digest.crc32 = static_cast<std::uint32_t>(crc);
  sha1_ctx context;
  sha1_init(&context);
  // Nettle takes a size_t length, so the whole span goes in with one call.
  sha1_update(&context, bytes.size(), bytes.data());
  sha1_digest(&context, digest.sha1.size(), digest.sha1.data());
  return digest;
}

std::string Crc32Text(std::uint32_t crc32) {
  std::string text(8, '0');
  // Fills from the last digit back, shifting four bits each step: 0x1F gives "0000001f".
  for (int i = 7; i >= 0; --i, crc32 >>= 4) text[static_cast<std::size_t>(i)] = kHexDigits[crc32 & 0xF];
  return text;
}

std::string Sha1Text(const Sha1& sha1) {
  std::string text;
  text.reserve(sha1.size() * 2);
  for (std::uint8_t byte : sha1) {
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0xF];
  }
  return text;
}

std::optional<std::uint32_t> ParseCrc32(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    const std::optional<unsigned> digit = HexDigitValue(c);
    if (!digit) return std::nullopt;
    // Each digit shifts in four bits. Exactly eight digits fill 32 bits, so nothing is shifted
    // out.
    value = value << 4 | *digit;
  }
  return value;
}

std::optional<Sha1> ParseSha1(std::string_view text) {
  Sha1 sha1{};
  if (text.size() != sha1.size() * 2) return std::nullopt;
  for (std::size_t i = 0; i < sha1.size(); ++i) {
    const std::optional<unsigned> high = HexDigitValue(text[2 * i]);
    const std::optional<unsigned> low = HexDigitValue(text[2 * i + 1]);
    if (!high || !low) return std::nullopt;
    // Character 2i is the high nibble: "ab" gives 0xab.
    sha1[i] = static_cast<std::uint8_t>(*high << 4 | *low);
  }
  return sha1;
}

}  // namespace romwriter
