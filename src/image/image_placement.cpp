#include "image/image_placement.h"

#include <algorithm>

namespace romwriter {

ImagePlacement::ImagePlacement(ImageBuffer& image, std::size_t limit, ErasedBytes erased)
    : image_(image), limit_(static_cast<std::int64_t>(limit)), erased_(erased) {}

void ImagePlacement::Put(std::int64_t address, std::span<const std::uint8_t> bytes) {
  const std::int64_t end = address + static_cast<std::int64_t>(bytes.size());
  for (std::int64_t a = std::max<std::int64_t>(address, 0); a < std::min(end, limit_); ++a) {
    const auto index = static_cast<std::size_t>(a);
    image_[index] = bytes[static_cast<std::size_t>(a - address)];
    if (index < kChipBytes) stored_[index] = true;
  }
  if (erased_ == ErasedBytes::Count) {
    addresses_.Insert(address, static_cast<std::int64_t>(bytes.size()));
    return;
  }
  // The spare byte at 0x8000 is the raw image file's own, kept for a save; no chip has it.
  const auto counts = [&](std::size_t i) {
    return bytes[i] != kErasedByte &&
           address + static_cast<std::int64_t>(i) != static_cast<std::int64_t>(kChipBytes);
  };
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t first = i;
    const bool counted = counts(i);
    while (i < bytes.size() && counts(i) == counted) ++i;
    (counted ? addresses_ : erasedAddresses_)
        .Insert(address + static_cast<std::int64_t>(first), static_cast<std::int64_t>(i - first));
  }
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t first = i;
    const bool zero = bytes[i] == 0x00 && counts(i);
    while (i < bytes.size() && (bytes[i] == 0x00 && counts(i)) == zero) ++i;
    if (zero) {
      zeroAddresses_.Insert(address + static_cast<std::int64_t>(first),
                            static_cast<std::int64_t>(i - first));
    }
  }
}

}  // namespace romwriter
