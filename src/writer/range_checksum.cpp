/*
 * Computes and formats the two sums of an image range. ChecksumOf gives the 16-bit byte sum and
 * zlib's CRC-32 of one span, and FileCrc32 applies the same CRC to a whole file. ImageRange cuts
 * an inclusive range out of an image buffer, and gives an empty span for any range not wholly
 * inside it.
 */
#include "writer/range_checksum.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numeric>

namespace romwriter {

RangeChecksum ChecksumOf(std::span<const std::uint8_t> bytes) {
  RangeChecksum sums;
  // Summing in 32 bits and truncating keeps the total modulo 65536: bytes 0xFF and 0x02 give
  // 0x0101.
  sums.sum16 =
      static_cast<std::uint16_t>(std::accumulate(bytes.begin(), bytes.end(), std::uint32_t{0}));
  // The image is at most 32 KiB, well within zlib's length type.
  sums.crc32 =
      static_cast<std::uint32_t>(crc32_z(crc32_z(0L, Z_NULL, 0), bytes.data(), bytes.size()));
  return sums;
}

std::optional<std::uint32_t> FileCrc32(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The whole file is read into one string, with no size limit applied.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ChecksumOf({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}).crc32;
}

std::span<const std::uint8_t> ImageRange(const ImageBuffer& image, std::int32_t start,
                                         std::int32_t end) {
  // On a 0x8000-byte buffer, end 0x7FFF passes and end 0x8000 gives an empty span; a negative
  // start also gives an empty span.
  if (start < 0 || end < start || end >= static_cast<std::int32_t>(image.size())) return {};
  return std::span(image).subspan(static_cast<std::size_t>(start),
                                  static_cast<std::size_t>(end - start + 1));
}

std::string RangeChecksumText(std::int32_t start, std::int32_t end, const RangeChecksum& sums) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "0x%04X-0x%04X sum16=0x%04X crc32=0x%08X",
                static_cast<unsigned>(start), static_cast<unsigned>(end), unsigned{sums.sum16},
                static_cast<unsigned>(sums.crc32));
  return text.data();
}

std::string Sum16Text(std::uint16_t sum) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "sum16=0x%04X", unsigned{sum});
  return text.data();
}

}  // namespace romwriter
