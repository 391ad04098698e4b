#pragma once

#include <cstdint>

#include "image/image_buffer.h"

namespace romwriter {

// A number written into each chip's image at `address` before it is programmed, `start` for
// the first chip and one more for each next one.
struct SerialNumberSpec {
  std::int32_t address = 0;
  std::uint64_t start = 0;
  int bytes = 4;  // 1 to 8
  bool bigEndian = false;

  // The largest number that fits in `bytes`.
  std::uint64_t Largest() const;
  // Whether every byte of the number lies in the range start..end (inclusive): a number outside
  // the range programmed would never reach the chip.
  bool LiesIn(std::int32_t start, std::int32_t end) const;
  // Whether `count` numbers from `first` on all fit in `bytes`.
  bool FitsAfter(std::uint64_t first, std::uint64_t count) const;
};

// Writes `number` into the image at the spec's address, in its byte order.
void StampSerialNumber(ImageBuffer& image, const SerialNumberSpec& spec, std::uint64_t number);

}  // namespace romwriter
