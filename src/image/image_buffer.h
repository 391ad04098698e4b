#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace romwriter {

// One byte more than the largest chip: address 0x8000 has no chip address, but a raw image
// file carries it, so a load followed by a save gives back the same file.
inline constexpr std::size_t kImageBufSize = 0x8001;
inline constexpr std::uint8_t kErasedByte = 0xFF;
// The chip addresses of the largest ROM type, 0 to 0x7FFF.
inline constexpr std::size_t kChipBytes = 0x8000;

using ImageBuffer = std::array<std::uint8_t, kImageBufSize>;

}  // namespace romwriter
