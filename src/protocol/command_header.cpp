/*
 * Encodes and decodes the five-byte command header: the command byte holds the ROM type code in
 * its high four bits and the operation in its low four, then start and count follow high byte
 * first.
 */
#include "protocol/command_header.h"

#include <optional>

#include "image/rom_type.h"

namespace romwriter {

std::uint8_t CommandByte(int op, std::string_view romTypeText) {
  const bool programming = op == OpTransferAndProgram || op == OpProgramFromWriter;
  std::optional<std::uint8_t> typeCode = RomTypeCode(romTypeText, programming);
  if (!typeCode) return 0;
  // For example type code 3 with OpCompare (7) gives 3 * 16 + 7 = 55, that is 0x37.
  return static_cast<std::uint8_t>(*typeCode * 16 + op);
}

CommandHeader BuildCommandHeader(int op, std::string_view romTypeText, std::int32_t start,
                                 std::int32_t end) {
  // Unsigned, so that a start above the end wraps rather than overflows; the writer gets the
  // low 16 bits either way.
  const auto count = static_cast<std::uint32_t>(end) - static_cast<std::uint32_t>(start) + 1;
  const auto first = static_cast<std::uint32_t>(start);
  return {CommandByte(op, romTypeText), static_cast<std::uint8_t>(first >> 8),
          static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(count >> 8),
          static_cast<std::uint8_t>(count)};
}

HeaderFields DecodeCommandHeader(const CommandHeader& bytes) {
  // Bytes 0x12 and 0x34 decode to 0x1234.
  return {bytes[0], static_cast<std::uint16_t>(bytes[1] << 8 | bytes[2]),
          static_cast<std::uint16_t>(bytes[3] << 8 | bytes[4])};
}

}  // namespace romwriter
