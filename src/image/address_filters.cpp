#include "image/address_filters.h"

#include <algorithm>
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

void SwapFilter::Put(std::int64_t address, std::span<const std::uint8_t> bytes) {
  if (!swap_ || bytes.empty()) {
    next_.Put(address, bytes);
    return;
  }
  // Whole pairs stay a run in place with their bytes exchanged; a byte whose partner lies
  // outside the run goes alone to its partner's address.
  std::size_t i = 0;
  if ((address & 1) != 0) {
    next_.Put(address - 1, bytes.first(1));
    i = 1;
  }
  std::array<std::uint8_t, 256> swapped{};
  while (bytes.size() - i >= 2) {
    const std::size_t count = std::min(swapped.size(), (bytes.size() - i) & ~std::size_t{1});
    for (std::size_t k = 0; k < count; k += 2) {
      swapped[k] = bytes[i + k + 1];
      swapped[k + 1] = bytes[i + k];
    }
    next_.Put(address + static_cast<std::int64_t>(i), std::span(swapped.data(), count));
    i += count;
  }
  if (i < bytes.size()) next_.Put(address + static_cast<std::int64_t>(i) + 1, bytes.subspan(i));
}

void JoinFilter::Put(std::int64_t address, std::span<const std::uint8_t> bytes) {
  if (width_ == 1) {
    next_.Put(address, bytes);
    return;
  }
  // A lane's neighbours belong to the other lanes: every byte lands on its own.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    next_.Put((address + static_cast<std::int64_t>(i)) * width_ + lane_, bytes.subspan(i, 1));
  }
}

}  // namespace romwriter
