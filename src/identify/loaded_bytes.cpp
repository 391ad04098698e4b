/*
 * Returns the image from address 0 through the highest address the load marked defined, capped at
 * kChipBytes. Bytes defined up to 0x0FFF give 4096.
 */
#include "identify/loaded_bytes.h"

#include <algorithm>

namespace romwriter {

std::span<const std::uint8_t> LoadedBytes(const ImageBuffer& image, const LoadSummary& summary) {
  const auto last = std::find(summary.defined.rbegin(), summary.defined.rend(), true);
  const auto count = static_cast<std::size_t>(summary.defined.rend() - last);
  return std::span<const std::uint8_t>(image).first(std::min(count, kChipBytes));
}

}  // namespace romwriter
