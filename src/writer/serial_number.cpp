#include "writer/serial_number.h"

namespace romwriter {

std::uint64_t SerialNumberSpec::Largest() const {
  return bytes >= 8 ? UINT64_MAX : (std::uint64_t{1} << (8 * bytes)) - 1;
}

bool SerialNumberSpec::LiesIn(std::int32_t rangeStart, std::int32_t rangeEnd) const {
  return address >= rangeStart && address + bytes - 1 <= rangeEnd;
}

void StampSerialNumber(ImageBuffer& image, const SerialNumberSpec& spec, std::uint64_t number) {
  for (int i = 0; i < spec.bytes; ++i) {
    const int shift = 8 * (spec.bigEndian ? spec.bytes - 1 - i : i);
    image[static_cast<std::size_t>(spec.address + i)] = static_cast<std::uint8_t>(number >> shift);
  }
}

}  // namespace romwriter
