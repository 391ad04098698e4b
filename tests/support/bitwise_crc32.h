#pragma once

#include <cstddef>
#include <cstdint>

namespace romwriter::testing {

// The reflected CRC-32 (polynomial 0xEDB88320) bit by bit: the tests' own, apart from the
// program's zlib.
inline std::uint32_t BitwiseCrc32(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
  }
  return ~crc;
}

}  // namespace romwriter::testing
