/*
 * Places a stream of addressed bytes into the image. Each byte that falls inside 0 to limit is
 * written, and a later byte overwrites an earlier one. Flags for each chip address record which
 * addresses were stored and which were given two different values. Each Put reports its overwrites
 * once, then notes the addresses it was given in the address sets, keeping erased runs and zero
 * runs apart when erased bytes are ignored.
 */
#include "image/image_placement.h"

#include <algorithm>
#include <utility>

namespace romwriter {

ImagePlacement::ImagePlacement(ImageBuffer& image, std::size_t limit, ErasedBytes erased,
                               ConflictReport reportConflict)
    : image_(image),
      limit_(static_cast<std::int64_t>(limit)),
      erased_(erased),
      reportConflict_(std::move(reportConflict)) {}

void ImagePlacement::Put(std::int64_t address, std::span<const std::uint8_t> bytes) {
  const std::int64_t end = address + static_cast<std::int64_t>(bytes.size());
  std::int64_t firstConflict = 0;
  std::uint64_t conflicts = 0;
  // Clamps the write to 0 to limit: with address -2 and four bytes, only bytes 2 and 3 are
  // written, at addresses 0 and 1.
  for (std::int64_t a = std::max<std::int64_t>(address, 0); a < std::min(end, limit_); ++a) {
    const auto index = static_cast<std::size_t>(a);
    const std::uint8_t byte = bytes[static_cast<std::size_t>(a - address)];
    // A limit above kChipBytes lets the raw image's spare byte be written without tracking it in
    // the per-address flags.
    if (index < kChipBytes) {
      if (stored_[index] && image_[index] != byte) {
        if (conflicts++ == 0) firstConflict = a;
        // conflicting_ counts each chip address once, however many times it is overwritten.
        if (!conflicted_[index]) ++conflicting_;
        conflicted_[index] = true;
      }
      stored_[index] = true;
    }
    image_[index] = byte;
  }
  if (conflicts != 0 && reportConflict_) reportConflict_(firstConflict, conflicts);
  if (erased_ == ErasedBytes::Count) {
    addresses_.Insert(address, static_cast<std::int64_t>(bytes.size()));
    return;
  }
  // The spare byte at 0x8000 is the raw image file's own, kept for a save; no chip has it.
  const auto counts = [&](std::size_t i) {
    return bytes[i] != kErasedByte &&
           address + static_cast<std::int64_t>(i) != static_cast<std::int64_t>(kChipBytes);
  };
  // Splits the bytes into runs of the same kind. For example, 12 FF FF 34 at address 0 notes 0 and
  // 3 as addresses and 1 to 2 as erased.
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
