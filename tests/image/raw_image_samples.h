#pragma once
// What the raw image file tests of both systems save and look at.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>

#include "image/image_buffer.h"

namespace romwriter::test {

// Every byte different from its neighbours, and the byte past the chip's 32 KiB set too.
inline ImageBuffer Pattern() {
  ImageBuffer image;
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13 + 1);
  image[0x8000] = 0x55;
  return image;
}

inline std::string AsBytes(const ImageBuffer& image) {
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

inline std::size_t EntriesIn(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

}  // namespace romwriter::test
