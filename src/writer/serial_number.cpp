#include "writer/serial_number.h"

namespace romwriter {

std::uint64_t SerialNumberSpec::Largest() const {
  return bytes >= 8 ? UINT64_MAX : (std::uint64_t{1} << (8 * bytes)) - 1;
}

bool SerialNumberSpec::LiesIn(std::int32_t rangeStart, std::int32_t rangeEnd) const {
  // In 64 bits: an address near the top of 32 bits plus its bytes would wrap below the range.
  return address >= rangeStart && std::int64_t{address} + bytes - 1 <= rangeEnd;
}

bool SerialNumberSpec::FitsAfter(std::uint64_t first, std::uint64_t count) const {
  // Counted down from the largest, which never wraps: first + count can pass 2^64.
  return count > 0 && first <= Largest() && count - 1 <= Largest() - first;
}

void StampSerialNumber(ImageBuffer& image, const SerialNumberSpec& spec, std::uint64_t number) {
  for (int i = 0; i < spec.bytes; ++i) {
    const int shift = 8 * (spec.bigEndian ? spec.bytes - 1 - i : i);
    image[static_cast<std::size_t>(spec.address + i)] = static_cast<std::uint8_t>(number >> shift);
  }
}

}  // namespace romwriter
