#pragma once

// The five-byte command header that follows the identification: the program encodes it, the
// writer (and the simulated one) decodes it. Both sides take it from here, so they cannot
// disagree on its layout.

#include <array>
#include <cstdint>
#include <string_view>

#include "protocol/operation_code.h"

namespace romwriter {

using CommandHeader = std::array<std::uint8_t, 5>;

// The type code of the ROM type text times 16 plus the operation code; 0 as a whole for a
// text that names no ROM type, which the writer then ignores.
std::uint8_t CommandByte(int op, std::string_view romTypeText);

// The command byte, then the low 16 bits of the start address and of the byte count
// (end - start + 1), high byte first. A start above the end sends the count's low 16 bits.
CommandHeader BuildCommandHeader(int op, std::string_view romTypeText, std::int32_t start,
                                 std::int32_t end);

// The header as the writer reads it.
struct HeaderFields {
  std::uint8_t commandByte;
  std::uint16_t start;
  std::uint16_t count;

  std::uint8_t typeCode() const { return commandByte >> 4; }
  std::uint8_t operation() const { return commandByte & 0x0F; }

  friend bool operator==(const HeaderFields&, const HeaderFields&) = default;
};

HeaderFields DecodeCommandHeader(const CommandHeader& bytes);

}  // namespace romwriter
