/*
 * Saves ImageBuffer ranges as Intel HEX and S-records and checks the result three ways. The exact
 * text of a two-byte range must match. Loading the file back through LoadImageFile must reproduce
 * the range with no diagnostics. When srec_cat is installed, it must convert the saved file to the
 * same bytes as the raw range.
 */
#include "image/record_image_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string>
#include <tuple>

#include "command_runner.h"
#include "image/format_choice.h"
#include "image/image_loader.h"
#include "temp_dir.h"

namespace romwriter {
namespace {

ImageBuffer Pattern() {
  ImageBuffer image;
  // iota on uint8_t counts up from 0x37 and wraps at 256, so neighbouring bytes always differ.
  std::iota(image.begin(), image.end(), std::uint8_t{0x37});
  return image;
}

TEST(RecordImageFileTest, WritesSixteenByteRecordsWithChecksums) {
  ImageBuffer image{};
  image[0x10] = 0x12;
  image[0x11] = 0x34;
  // The range is inclusive: 0x10 to 0x11 makes one two-byte record and then the end record, and
  // the S-record text adds an S0 header before it.
  EXPECT_EQ(IntelHexText(image, 0x10, 0x11), ":020010001234A8\r\n:00000001FF\r\n");
  EXPECT_EQ(SRecordText(image, 0x10, 0x11), "S0030000FC\r\nS10500101234A4\r\nS9030000FC\r\n");
  const std::string full = IntelHexText(image, 0, 0x20);
  // 0 to 0x20 inclusive is 33 bytes, which makes two 16-byte records, one 1-byte record and the
  // end record.
  EXPECT_EQ(std::count(full.begin(), full.end(), '\n'), 4);  // 16 + 16 + 1 bytes, the end
}

struct RangeCase {
  int formatIndex;
  std::uint32_t first;
  std::uint32_t last;
};

class RecordRoundTripTest : public testing::TestWithParam<RangeCase> {};

// What is saved loads back byte for byte by the window's own loader, and only the range.
TEST_P(RecordRoundTripTest, LoadsBackByteForByte) {
  const RangeCase c = GetParam();
  test::TempDir dir;
  const std::string file = dir.File("saved");
  const ImageBuffer saved = Pattern();
  ASSERT_EQ(WriteImageFile(file, c.formatIndex, saved, c.first, c.last), std::nullopt);
  ImageBuffer loaded{};
  LoadSummary summary;
  std::vector<std::string> diagnostics;
  ASSERT_EQ(LoadImageFile(
                file, c.formatIndex, loaded,
                [&](const std::string& text) { diagnostics.push_back(text); }, &summary)
                .status,
            LoadResult::Status::Loaded);
  EXPECT_TRUE(diagnostics.empty());
  // Lowest and Highest equal the range ends, so nothing outside the range was written.
  EXPECT_EQ(summary.Lowest(), c.first);
  EXPECT_EQ(summary.Highest(), c.last);
  EXPECT_EQ(summary.DefinedBytes(), c.last - c.first + 1);
  // The comparison stops at 0x7FFF even when the range reaches 0x8000; that address still shows in
  // Highest and DefinedBytes.
  for (std::uint32_t address = c.first; address <= std::min(c.last, 0x7FFFu); ++address) {
    ASSERT_EQ(loaded[address], saved[address]) << address;
  }
}

// The cases cover the whole chip, an inner range, a range crossing 0x7FFF up to 0x8000, and a
// single byte.
INSTANTIATE_TEST_SUITE_P(Ranges, RecordRoundTripTest,
                         testing::Values(RangeCase{kIntelHexItem, 0, 0x7FFF},
                                         RangeCase{kSRecordItem, 0, 0x7FFF},
                                         RangeCase{kIntelHexItem, 0x123, 0x1234},
                                         RangeCase{kSRecordItem, 0x7FF5, 0x8000},
                                         RangeCase{kIntelHexItem, 0x40, 0x40}));

// srec_cat reads the saved files as the same bytes as a raw file of the range.
TEST(RecordImageFileTest, SrecCatReadsTheSameBytes) {
  const std::string srecCat = "/usr/bin/srec_cat";
  if (!std::filesystem::exists(srecCat)) GTEST_SKIP() << "srec_cat is not installed";
  test::TempDir dir;
  const ImageBuffer image = Pattern();
  const std::uint32_t first = 0x100;
  const std::uint32_t last = 0x1FFE;
  // The expected bytes are those from first to last inclusive, as a raw file of the range would
  // hold them.
  const std::string expected(image.begin() + first, image.begin() + last + 1);
  for (auto [formatIndex, name, type] :
       {std::tuple{kIntelHexItem, "saved.hex", "-intel"}, {kSRecordItem, "saved.s", "-motorola"}}) {
    const std::string file = dir.File(name);
    ASSERT_EQ(WriteImageFile(file, formatIndex, image, first, last), std::nullopt);
    const std::string out = dir.File(std::string(name) + ".bin");
    const test::CommandResult result = test::RunCommand(
        {srecCat, file, type, "-offset", "-" + std::to_string(first), "-o", out, "-binary"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::ReadBytes(out), expected) << name;
  }
}

}  // namespace
}  // namespace romwriter
