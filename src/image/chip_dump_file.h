#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "image/image_buffer.h"
#include "image/io_error.h"

namespace romwriter {

class CancellationToken;

// What a saved chip read holds.
enum class DumpShape {
  // The bytes read, `first` to `last`, and nothing else: a whole 2764 gives 8,192 bytes, so the
  // file's CRC-32 and SHA-1 are the chip's, as the dumps people compare with are made.
  ChipSize,
  // The raw image file of the whole image buffer, 32,769 bytes: the window's own raw format.
  WholeBuffer,
};

// Saves a chip read of image addresses `first` to `last` (first <= last <= 0x8000): a raw
// image as the shape says, Intel HEX or S-records (the item index of format_choice.h) as the
// records of the range. Whole or not at all, as every save; a save whose cancellation token is
// set leaves nothing of its own behind.
std::optional<IoError> WriteChipDump(const std::string& fileName, int formatIndex,
                                     const ImageBuffer& image, std::uint32_t first,
                                     std::uint32_t last, DumpShape shape,
                                     const CancellationToken* cancellation = nullptr);

}  // namespace romwriter
