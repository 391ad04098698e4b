// A raw image saved and read back, on every system: the save's own ways differ per system.
#include <gtest/gtest.h>

#include "image/raw_image_file.h"
#include "raw_image_samples.h"
#include "temp_dir.h"

namespace romwriter {
namespace {

using test::AsBytes;
using test::Pattern;

TEST(RawImageFileTest, WritesTheWholeBufferAndReadsItBack) {
  test::TempDir dir;
  const std::string file = dir.File("rom.bin");
  ASSERT_EQ(WriteRawImageFile(file, Pattern()), std::nullopt);
  EXPECT_EQ(test::ReadBytes(file), AsBytes(Pattern()));

  auto opened = InputFile::Open(file);
  ASSERT_TRUE(std::holds_alternative<InputFile>(opened));
  ImageBuffer image;
  image.fill(0xFF);
  std::size_t count = 0;
  EXPECT_EQ(ReadRawImage(std::get<InputFile>(opened), image, count), std::nullopt);
  EXPECT_EQ(image, Pattern());  // the byte at 0x8000 included
  EXPECT_EQ(count, kImageBufSize);
}

}  // namespace
}  // namespace romwriter
