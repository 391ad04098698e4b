/*
 * Helpers for the loader tests. LoadFile runs LoadImageFile into a buffer prefilled with kPrevious
 * and keeps the result, the image and the status texts, so a test can see whether the earlier
 * image survived. ErasedWith builds an expected image and AllAre checks that every byte holds one
 * value.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "image/image_loader.h"
#include "record_test_support.h"

namespace romwriter::test {

inline constexpr std::uint8_t kPrevious = 0x5A;

struct Load {
  LoadResult result;
  ImageBuffer image;
  Texts status;
};

// Loads into an image that holds an earlier image (all 0x5A), as the window's buffer would.
inline Load LoadFile(const std::string& fileName, int formatIndex) {
  Load load;
  load.image.fill(kPrevious);
  test::StatusLog log;
  load.result = LoadImageFile(fileName, formatIndex, load.image, log.Sink());
  load.status = log.texts;
  return load;
}

// The expected image of a text load: 0xFF everywhere except the listed stores.
inline ImageBuffer ErasedWith(const test::Stores& stores) {
  ImageBuffer image;
  image.fill(0xFF);
  for (const auto& [address, value] : stores) image[address] = value;
  return image;
}

inline bool AllAre(const ImageBuffer& image, std::uint8_t value) {
  return std::all_of(image.begin(), image.end(), [value](std::uint8_t b) { return b == value; });
}

}  // namespace romwriter::test
