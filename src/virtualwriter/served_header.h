/*
 * Holds the command header as received: the command byte's high nibble is the type code and its
 * low nibble the operation, and both words are big-endian.
 */
#pragma once

#include <array>
#include <cstdint>

namespace romwriter {

// The five-byte command header as the writer received it.
struct ServedHeader {
  std::uint8_t commandByte;
  std::uint16_t start;
  std::uint16_t count;

  std::uint8_t typeCode() const { return commandByte >> 4; }
  std::uint8_t operation() const { return commandByte & 0x0F; }

  static ServedHeader FromBytes(const std::array<std::uint8_t, 5>& bytes) {
    // Example: bytes 0x01 0x80 give 0x0180.
    return {bytes[0], static_cast<std::uint16_t>(bytes[1] << 8 | bytes[2]),
            static_cast<std::uint16_t>(bytes[3] << 8 | bytes[4])};
  }

  friend bool operator==(const ServedHeader&, const ServedHeader&) = default;
};

}  // namespace romwriter
