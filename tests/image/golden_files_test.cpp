// Files exactly as GNU objcopy and srec_cat write them (see data/make_fixtures.sh) must load
// to sample.bin placed at the address in the file's name.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "image/image_loader.h"
#include "record_test_support.h"
#include "temp_dir.h"

namespace romwriter {
namespace {

const std::string kData = ROMWRITER_IMAGE_TEST_DATA;

ImageBuffer SampleAt(std::size_t address) {
  const std::string sample = test::ReadBytes(kData + "/sample.bin");
  ImageBuffer image;
  image.fill(0xFF);
  for (std::size_t i = 0; i < sample.size() && address + i < 0x8000; ++i) {
    image[address + i] = static_cast<std::uint8_t>(sample[i]);
  }
  return image;
}

TEST(GoldenFilesTest, ToolchainOutputLoadsToTheExpectedImage) {
  const struct {
    std::string name;
    std::size_t address;
    test::Texts status;
  } cases[] = {
      // objcopy ends with a start address record and srec_cat begins with an extended address
      // record: both are read without a word.
      {"objcopy_7f80.hex", 0x7F80, {}},  {"srec_cat_0200.hex", 0x0200, {}},
      {"srec_cat_0100.s19", 0x0100, {}}, {"srec_cat_1000.s28", 0x1000, {}},
      {"srec_cat_7ff0.s37", 0x7FF0, {}},
  };
  ASSERT_EQ(test::ReadBytes(kData + "/sample.bin").size(), 300u);
  for (const auto& c : cases) {
    const std::string file = kData + "/" + c.name;
    ImageBuffer image;
    image.fill(0);
    test::StatusLog log;
    const LoadResult result = LoadImageFile(file, FormatIndexForFileName(file), image, log.Sink());
    EXPECT_EQ(result.status, LoadResult::Status::Loaded) << c.name;
    EXPECT_EQ(image, SampleAt(c.address)) << c.name;
    EXPECT_EQ(log.texts, c.status) << c.name;
  }
}

}  // namespace
}  // namespace romwriter
