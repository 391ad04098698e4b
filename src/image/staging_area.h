#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace romwriter {

// Text image files address 64 KiB; the load keeps all of it while reading and hands only
// the chip addresses 0 to 0x7FFF on to the image buffer.
inline constexpr std::size_t kStagingSize = 0x10000;
inline constexpr std::uint32_t kLastStagingAddress = kStagingSize - 1;

using StagingBuf = std::array<std::uint8_t, kStagingSize>;

}  // namespace romwriter
