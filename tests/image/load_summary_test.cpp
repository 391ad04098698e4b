/*
 * Loads small Intel HEX, S-record and raw files through LoadImageFile and checks the LoadSummary
 * it fills. The summary records which addresses the file defined, told apart from bytes that
 * merely equal the fill, along with the lowest and highest of them. It also counts how many fall
 * outside a chip range and how many addresses were given differing values. Diagnostics flow
 * through a sink into LoadDiagnostics so bad lines are counted alongside. The last test builds
 * summaries by hand to pin the layout of LoadSummaryText.
 */
#include "image/load_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "image/format_choice.h"
#include "image/image_loader.h"
#include "image/load_diagnostics.h"
#include "temp_dir.h"

namespace romwriter {
namespace {

// One load case: the format to load with, the file's bytes, and the expected defined count, lowest
// and highest address (nullopt when nothing is defined) and bad line count.
struct SummaryCase {
  const char* name;
  int formatIndex;
  std::string text;
  std::size_t definedBytes;
  std::optional<std::int64_t> lowest;
  std::optional<std::int64_t> highest;
  std::uint64_t badLines;
};

// Files with gaps, stored 0xFF and 0x00 bytes (which the fill alone cannot tell from a gap),
// bad lines and data above the chip.
const SummaryCase kCases[] = {
    {"IntelHexWithGapAndBadLines", kIntelHexItem,
     ":02010000FF00FE\r\nnot a record\r\n:01010000FFFF\r\n:02800000123438\r\n:0100000001FE\r\n"
     ":0100050011FF\r\n:00000001FF\r\n",
     5, 0x0000, 0x8001, 2},  // the bad second record at 0x0005 defines nothing
    {"SRecordAboveTheChip", kSRecordItem, "S1050010AABB85\r\nS105FFF0CCDD62\r\nS9030000FC\r\n", 4,
     0x0010, 0xFFF1, 0},
    {"NothingDefined", kIntelHexItem, "garbage\r\n", 0, std::nullopt, std::nullopt, 1},
    // A raw image's erased bytes are no data the user meant.
    {"RawFileShorterThanTheBuffer", kRawImageItem, std::string("\xFF\x00\x12", 3), 2, 1, 2, 0},
};

class LoadSummaryTest : public testing::TestWithParam<SummaryCase> {};

TEST_P(LoadSummaryTest, CountsWhatTheFileDefined) {
  const SummaryCase& c = GetParam();
  test::TempDir dir;
  const std::string file = dir.Write("image", c.text);
  ImageBuffer image{};
  LoadSummary summary;
  LoadDiagnostics diagnostics;
  // The sink receives each diagnostic with its repeat count and passes both to LoadDiagnostics,
  // which counts the bad lines.
  const LoadResult result = LoadImageFile(
      file, c.formatIndex, image,
      [&](const std::string& text, std::uint64_t repeats) { diagnostics.Add(text, repeats); },
      &summary);
  // Bad lines, data above the chip, or a file that defines nothing still load; only the summary
  // and the diagnostics show them.
  ASSERT_EQ(result.status, LoadResult::Status::Loaded);
  EXPECT_EQ(summary.formatIndex, c.formatIndex);
  EXPECT_EQ(summary.DefinedBytes(), c.definedBytes);
  EXPECT_EQ(summary.Lowest(), c.lowest);
  EXPECT_EQ(summary.Highest(), c.highest);
  EXPECT_EQ(diagnostics.BadLines(), c.badLines);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadSummaryTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadSummaryTest, TellsAGapFromAStoredErasedByte) {
  test::TempDir dir;
  const std::string file = dir.Write("gap.hex", ":01000200FFFE\r\n:00000001FF\r\n");
  ImageBuffer image{};
  LoadSummary summary;
  LoadImageFile(
      file, kIntelHexItem, image, [](const std::string&) {}, &summary);
  // Addresses 1 and 3 were never in a record and stay undefined, while 2 holds a stored 0xFF and
  // is defined, so defined follows the records, not the byte values.
  EXPECT_FALSE(summary.defined[1]);
  EXPECT_TRUE(summary.defined[2]);
  EXPECT_FALSE(summary.defined[3]);
}

// An address given three values counts once; one given the same value twice, not at all.
TEST(LoadSummaryTest, CountsTheAddressesGivenTwoValues) {
  test::TempDir dir;
  const std::string file = dir.Write("twice.hex",
                                     ":020000001122CB\n:02000000334487\n:0100000055AA\n"
                                     ":0100010044BA\n:010002007786\n:010002007786\n");
  ImageBuffer image{};
  LoadSummary summary;
  LoadImageFile(
      file, kIntelHexItem, image, [](const std::string&) {}, &summary);
  // Address 0 gets 0x11, 0x33 and 0x55, and address 1 gets 0x22 then 0x44 twice; each counts once.
  // Address 2 gets 0x77 twice and does not count, which gives 2. The last value written stays in
  // the buffer.
  EXPECT_EQ(summary.conflictingAddresses, 2u);
  EXPECT_EQ(image[0], 0x55);
  EXPECT_EQ(image[1], 0x44);
}

// A chip read clears the whole buffer first, so a saved buffer of a 2764's read holds 0x00
// from 0x2000 up: that is no data outside the range, and the dump programs its chip.
TEST(LoadSummaryTest, ASavedBufferClearedOutsideTheRangeHasNothingOutside) {
  // Builds a file of size bytes set to outside, with every address from first to last holding
  // a*7+1 so that those bytes differ from the filler.
  const auto dump = [](std::size_t size, std::int64_t first, std::int64_t last,
                       std::uint8_t outside) {
    std::string bytes(size, static_cast<char>(outside));
    for (std::int64_t a = first; a <= last; ++a) bytes[a] = static_cast<char>(a * 7 + 1);
    return bytes;
  };
  // One nonzero byte among the zeros means the region is no cleared buffer, so every byte from
  // 0x2000 to 0x7FFF counts, 0x6000 in all.
  std::string stray = dump(0x8001, 0, 0x1FFF, 0x00);
  stray[0x5000] = 0x55;
  std::string mixed = dump(0x8001, 0, 0x1FFF, 0x00);
  // Here the zeros from 0x2000 to 0x3FFF count (0x2000 bytes), while the 0xFF bytes above them,
  // being erased bytes, do not.
  std::fill(mixed.begin() + 0x4000, mixed.end(), '\xFF');
  struct Case {
    const char* name;
    std::string bytes;
    AddressFilters filters;
    std::int64_t start, end;
    std::uint64_t outside;
  };
  const Case cases[] = {
      {"2764 read, 0x00 beyond", dump(0x8001, 0, 0x1FFF, 0x00), {}, 0, 0x1FFF, 0},
      {"2764 read, 0xFF beyond", dump(0x8001, 0, 0x1FFF, 0xFF), {}, 0, 0x1FFF, 0},
      {"a range read, 0x00 around it", dump(0x8001, 0x100, 0x1FF, 0x00), {}, 0x100, 0x1FF, 0},
      {"a stray byte beyond counts all", stray, {}, 0, 0x1FFF, 0x6000},
      {"0x00 then 0xFF beyond is no cleared buffer", mixed, {}, 0, 0x1FFF, 0x2000},
      {"no spare byte: no saved buffer", dump(0x8000, 0, 0x1FFF, 0x00), {}, 0, 0x1FFF, 0x6000},
      {"an offset moves it: no saved buffer", dump(0x8001, 0, 0x1FFF, 0x00), {.offset = -0x10},
       0, 0x1FFF, 0x6001},  // 16 bytes below 0, the zeros from 0x2000 to 0x7FF0
  };
  // Each case gets its own folder, and SCOPED_TRACE names the case in any failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string file = dir.Write("dump.bin", c.bytes);
    ImageBuffer image{};
    LoadSummary summary;
    LoadImageFile(
        file, kRawImageItem, image, [](const std::string&) {}, &summary, {.filters = c.filters});
    EXPECT_EQ(summary.OutsideRange(c.start, c.end), c.outside);
  }
}

TEST(LoadSummaryTest, TextNamesFormatBytesRangeOutsideBytesAndBadLines) {
  LoadSummary summary;
  summary.formatIndex = kIntelHexItem;
  summary.addresses.Insert(0x100, 1);
  summary.addresses.Insert(0x1FF, 1);
  summary.badLines = 1;
  // The two bytes at 0x100 and 0x1FF lie inside 0 to 0x1FFF, so none are outside; a range starting
  // at 0x180 leaves 0x100 outside, giving 1.
  EXPECT_EQ(LoadSummaryText(summary, 0, 0x1FFF),
            "インテルＨＥＸ: 2バイト 0x0100～0x01FF 範囲外 0 異常行 1");
  EXPECT_EQ(LoadSummaryText(summary, 0x180, 0x1FFF),
            "インテルＨＥＸ: 2バイト 0x0100～0x01FF 範囲外 1 異常行 1");
  summary.conflictingAddresses = 16;
  // A nonzero conflict count is appended at the end; at zero it is left out.
  EXPECT_EQ(LoadSummaryText(summary, 0, 0x1FFF),
            "インテルＨＥＸ: 2バイト 0x0100～0x01FF 範囲外 0 異常行 1 重複 16");
  LoadSummary sRecords{.formatIndex = kSRecordItem, .formatFromContent = true};
  // Insert(-0x10, 0x20) defines 32 addresses from -0x10 to 0x0F; the 16 below 0 fall outside 0 to
  // 0x7FFF.
  sRecords.addresses.Insert(-0x10, 0x20);
  sRecords.headerText = "HDR";
  EXPECT_EQ(
      LoadSummaryText(sRecords, 0, 0x7FFF),
      "モトローラＳ（内容から判定）: 32バイト -0x0010～0x000F 範囲外 16 異常行 0 ヘッダ「HDR」");
  // With nothing defined, the byte range is left out of the text.
  EXPECT_EQ(LoadSummaryText(LoadSummary{.formatIndex = kSRecordItem}, 0, 0x7FFF),
            "モトローラＳ: 0バイト 範囲外 0 異常行 0");
}

}  // namespace
}  // namespace romwriter
