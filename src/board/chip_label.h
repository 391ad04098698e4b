#pragma once

#include <cstdint>
#include <string>

namespace romwriter {

// What a label on a programmed chip says: which board and socket it belongs to, what it is,
// the sums to check it by, and when it was made.
struct ChipLabel {
  std::string board;
  std::string socket;
  std::string romType;
  std::uint32_t crc32 = 0;
  std::uint16_t sum16 = 0;
  std::string date;  // "2026-12-17"
};

}  // namespace romwriter
