#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/image_buffer.h"

namespace romwriter::cli {

// --serial ADDR:START[:BYTES[:le|be]]: a number written into each chip's image at ADDR before it
// is programmed, START for the first chip and one more for each next one.
struct SerialNumberSpec {
  std::int32_t address = 0;
  std::uint64_t start = 0;
  int bytes = 4;  // 1 to 8
  bool bigEndian = false;

  // The largest number that fits in `bytes`.
  std::uint64_t Largest() const;
};

// The spec, or the reason it is not one.
struct ParsedSerialNumberSpec {
  std::optional<SerialNumberSpec> spec;
  std::string error;
};
ParsedSerialNumberSpec ParseSerialNumberSpec(std::string_view text);

// Writes `number` into the image at the spec's address, in its byte order.
void StampSerialNumber(ImageBuffer& image, const SerialNumberSpec& spec, std::uint64_t number);

}  // namespace romwriter::cli
