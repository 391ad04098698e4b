#pragma once

// ROMs made up for the tests, and what the databases write of them.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "identify/rom_digest.h"

namespace romwriter::test {

using Bytes = std::vector<std::uint8_t>;

// Bytes that look like code: no run of equal bytes, and a different ROM for each seed.
inline Bytes MadeUpRom(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

inline std::string CrcOf(const Bytes& bytes) { return Crc32Text(DigestOf(bytes).crc32); }
inline std::string Sha1Of(const Bytes& bytes) { return Sha1Text(DigestOf(bytes).sha1); }

inline Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

inline std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace romwriter::test
