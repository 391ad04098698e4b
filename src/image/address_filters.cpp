#include "image/address_filters.h"

#include <array>

namespace romwriter {
namespace {

// Division and remainder rounded down, so that an address the offset made negative keeps its
// lane as a positive one does.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
  return value / divisor - (value % divisor < 0 ? 1 : 0);
}

}  // namespace

void OffsetFilter::Put(std::int64_t address, std::span<const std::uint8_t> bytes) {
  next_.Put(address + offset_, bytes);
}

void SplitFilter::Put(std::int64_t address, std::span<const std::uint8_t> bytes) {
  if (width_ == 1) {
    next_.Put(address, bytes);
    return;
  }
  // The kept bytes of a run are a run again; a record holds at most 255 bytes, a raw file's
  // chunk more, so they go on in pieces.
  std::array<std::uint8_t, 256> kept{};
  std::size_t count = 0;
  std::int64_t firstKept = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::int64_t source = address + static_cast<std::int64_t>(i);
    if (source - FloorDivide(source, width_) * width_ != index_) continue;
    if (count == 0) firstKept = FloorDivide(source, width_);
    kept[count++] = bytes[i];
    if (count == kept.size()) {
      next_.Put(firstKept, std::span(kept.data(), count));
      count = 0;
    }
  }
  if (count != 0) next_.Put(firstKept, std::span(kept.data(), count));
}

}  // namespace romwriter
