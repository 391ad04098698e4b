// A chip read saved as dumps are compared: the bytes read and nothing else, their records, or
// the whole image buffer when asked.

#include "image/chip_dump_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "image/format_choice.h"
#include "image/record_image_file.h"
#include "temp_dir.h"

namespace romwriter {
namespace {

std::string Contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ChipDumpFileTest, WritesTheBytesReadTheirRecordsOrTheWholeBuffer) {
  ImageBuffer image{};
  for (std::size_t a = 0; a < image.size(); ++a) image[a] = static_cast<std::uint8_t>(a * 3);
  const std::string range(reinterpret_cast<const char*>(image.data()) + 0x100, 0x100);
  test::TempDir dir;
  struct Case {
    const char* name;
    int format;
    DumpShape shape;
    std::string expected;
  };
  const Case cases[] = {
      {"chip.bin", kRawImageItem, DumpShape::ChipSize, range},
      {"buffer.bin", kRawImageItem, DumpShape::WholeBuffer,
       std::string(reinterpret_cast<const char*>(image.data()), image.size())},
      {"chip.hex", kIntelHexItem, DumpShape::ChipSize, IntelHexText(image, 0x100, 0x1FF)},
      {"buffer.s19", kSRecordItem, DumpShape::WholeBuffer, SRecordText(image, 0x100, 0x1FF)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.File(c.name);
    EXPECT_FALSE(WriteChipDump(file, c.format, image, 0x100, 0x1FF, c.shape));
    EXPECT_EQ(Contents(file), c.expected);
  }
  // A whole 27256 and the spare byte's buffer.
  EXPECT_FALSE(WriteChipDump(dir.File("27256.bin"), kRawImageItem, image, 0, 0x7FFF,
                             DumpShape::ChipSize));
  EXPECT_EQ(Contents(dir.File("27256.bin")).size(), 0x8000u);
}

}  // namespace
}  // namespace romwriter
