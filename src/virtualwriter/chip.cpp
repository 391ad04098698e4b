/*
 * Turns a type code into a chip's size and kind, and programs one cell by that kind's rule.
 */
#include "virtualwriter/chip.h"

namespace romwriter::virtualwriter {

std::optional<ChipKind> ChipKindFor(std::uint8_t typeCode) {
  switch (typeCode) {
    case 1:
      return ChipKind{0x2000, false};
    case 2:
      return ChipKind{0x4000, false};
    case 3:
      return ChipKind{0x8000, false};
    case 4:
      return ChipKind{0x2000, true};
    default:
      return std::nullopt;
  }
}

bool ProgramCell(std::uint8_t& cell, std::uint8_t value, const ChipKind& kind) {
  // Cell 0xF0, value 0x31: 0x31 & 0x0F is 0x01, so bit 0 would rise.
  const bool raisesABit = (value & ~cell) != 0;
  if (!kind.eeprom && raisesABit) return false;
  cell = value;
  return true;
}

}  // namespace romwriter::virtualwriter
