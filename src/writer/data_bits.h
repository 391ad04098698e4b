#pragma once

#include <cstdint>
#include <string>

namespace romwriter {

// The pin of data bit D0 to D7 on the 28-pin DIP that every ROM type of ours comes in: D0-D2
// are pins 11-13, D3-D7 pins 15-19 (pin 14 is ground).
int DataBitPin(int bit);

// "D5（ピン 17）", or "D0（ピン 11）、D5（ピン 17）" for several bits of a mask.
std::string DataBitsText(std::uint8_t bits);

// "D0 D5": the bits of a mask as a record's field and JSON hold them.
std::string DataBitNames(std::uint8_t bits);

}  // namespace romwriter
