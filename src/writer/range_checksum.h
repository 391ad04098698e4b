#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "image/image_buffer.h"

namespace romwriter {

// The two sums a user checks an image by: the writer's own 16-bit sum of the bytes, and the
// CRC-32 that other tools (zlib, srec_cat, crc32) print for the same bytes.
struct RangeChecksum {
  std::uint16_t sum16 = 0;
  std::uint32_t crc32 = 0;
};

RangeChecksum ChecksumOf(std::span<const std::uint8_t> bytes);

// The CRC-32 of a file's bytes as they are on disk; none when it cannot be read.
std::optional<std::uint32_t> FileCrc32(const std::string& path);

// The image's bytes from start to end inclusive; empty when the range is inverted or leaves
// the buffer.
std::span<const std::uint8_t> ImageRange(const ImageBuffer& image, std::int32_t start,
                                         std::int32_t end);

// "0x0000-0x1FFF sum16=0x1234 crc32=0x89ABCDEF"
std::string RangeChecksumText(std::int32_t start, std::int32_t end, const RangeChecksum& sums);

// "sum16=0x1234": the writer's answer to a checksum query, as the range's line writes it.
std::string Sum16Text(std::uint16_t sum);

}  // namespace romwriter
