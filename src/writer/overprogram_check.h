#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace romwriter {

// Whether an EPROM that is not blank can take the image without an erase. Programming only
// clears bits, so a byte can be programmed when every bit the image wants 1 is still 1 on the
// chip: chip AND image == image.
struct OverprogramCheck {
  std::int32_t alreadyEqual = 0;    // bytes that already hold the image's value
  std::int32_t conflicts = 0;       // bytes that need an erase first
  std::int32_t firstConflict = -1;  // the first such address, -1 when there is none
};

OverprogramCheck CheckOverprogram(std::int32_t start, std::span<const std::uint8_t> chip,
                                  std::span<const std::uint8_t> image);

// The 27xx EPROMs; the 2864 EEPROM rewrites its bytes itself, and a text that names no ROM
// type gives the writer no chip to read.
bool NeedsOverprogramCheck(std::string_view romType);

// Which case it is: the chip can take the image, or how many bytes need an erase first.
std::string OverprogramFinding(const OverprogramCheck& check);
// The question asked before programming over what the chip holds: the finding and its Yes/No.
std::string OverprogramQuestion(const OverprogramCheck& check);

}  // namespace romwriter
