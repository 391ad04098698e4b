#pragma once

#include <cstdint>
#include <span>

#include "image/image_buffer.h"
#include "image/load_summary.h"

namespace romwriter {

// What a loaded file is looked up as: the image from address 0 to the highest chip address the
// file gave a byte (a raw image of at most 32 KiB: the whole file, 0xFF bytes included), so a
// file loads and is named as the chip it would program; empty when the file gave no chip
// address a byte.
std::span<const std::uint8_t> LoadedBytes(const ImageBuffer& image, const LoadSummary& summary);

}  // namespace romwriter
