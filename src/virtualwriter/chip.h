#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace romwriter::virtualwriter {

// What the writer makes of a command byte's type code.
struct ChipKind {
  std::size_t capacity;
  bool eeprom;  // takes any byte; an EPROM can only have bits cleared by programming
};

// 1: 2764, 2: 27128, 3: 27256, 4: 2864. No kind for any other code.
std::optional<ChipKind> ChipKindFor(std::uint8_t typeCode);

// Programs one cell. Programming an EPROM can only turn 1 bits into 0 bits, so a value that
// needs a 0 bit raised fails and leaves the cell as it was.
bool ProgramCell(std::uint8_t& cell, std::uint8_t value, const ChipKind& kind);

}  // namespace romwriter::virtualwriter
