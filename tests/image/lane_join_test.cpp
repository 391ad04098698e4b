// The lanes of a bus joined into one image, from files loaded as the window loads them: a
// split and its join give the image back, gaps and all, and the joined image goes on through
// the swap, the offset and the split.

#include "image/lane_join.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/image_loader.h"
#include "record_test_support.h"
#include "temp_dir.h"

namespace romwriter {
namespace {

struct LoadedLane {
  ImageBuffer image{};
  LoadSummary summary;
};

LoadedLane LoadLane(const std::string& file, const AddressFilters& filters) {
  LoadedLane lane;
  test::StatusLog log;
  const LoadResult result = LoadImageFile(file, FormatIndexForFileName(file), lane.image,
                                          log.Sink(), &lane.summary, {filters, true});
  EXPECT_EQ(result.status, LoadResult::Status::Loaded) << file;
  EXPECT_EQ(log.texts, test::Texts{}) << file;
  return lane;
}

LoadSummary Join(const std::vector<LoadedLane>& loaded, const AddressFilters& filters,
                 ImageBuffer& image) {
  std::vector<ByteLane> lanes;
  for (const LoadedLane& lane : loaded) lanes.push_back({lane.image, lane.summary});
  return JoinLanes(lanes, filters, image);
}

// 16 KiB of data with an erased stretch, as a dump of a half-used chip holds it.
std::string RawImage() {
  std::string bytes(0x4000, '\xFF');
  for (std::size_t i = 0; i < 0x3000; ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
  return bytes;
}

TEST(LaneJoinTest, JoiningTheSplitLanesOfARawImageGivesItBack) {
  test::TempDir dir;
  const std::string file = dir.Write("image.bin", RawImage());
  const LoadedLane original = LoadLane(file, {});
  for (int width : {2, 4}) {
    SCOPED_TRACE(testing::Message() << width << " lanes");
    std::vector<LoadedLane> lanes;
    for (int lane = 0; lane < width; ++lane) {
      lanes.push_back(LoadLane(file, {.splitWidth = width, .splitIndex = lane}));
    }
    ImageBuffer joined;
    const LoadSummary summary = Join(lanes, {}, joined);
    EXPECT_TRUE(std::equal(joined.begin(), joined.end(), original.image.begin()));
    // The erased bytes of a raw dump are no data in the joined image either.
    EXPECT_EQ(summary.DefinedBytes(), original.summary.DefinedBytes());
    EXPECT_EQ(summary.Highest(), original.summary.Highest());
  }
}

// Lanes of Intel HEX with gaps: only what they define is joined, and the joined image then
// takes the swap and the offset as one file would.
TEST(LaneJoinTest, JoinsOnlyDefinedBytesThenAppliesTheFilters) {
  test::TempDir dir;
  const std::vector<LoadedLane> lanes = {
      LoadLane(dir.Write("even.hex", ":04000000A0A2A4A670\n:00000001FF\n"), {}),
      LoadLane(dir.Write("odd.hex", ":02000100B3B595\n:00000001FF\n"), {}),
  };
  const struct {
    const char* name;
    AddressFilters filters;
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
  } cases[] = {
      {"Joined", {}, {{0, 0xA0}, {2, 0xA2}, {3, 0xB3}, {4, 0xA4}, {5, 0xB5}, {6, 0xA6}}},
      {"SwappedAndOffset",
       {.swap = true, .offset = 0x10},
       {{0x11, 0xA0}, {0x13, 0xA2}, {0x12, 0xB3}, {0x15, 0xA4}, {0x14, 0xB5}, {0x17, 0xA6}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImageBuffer expected;
    expected.fill(kErasedByte);
    for (const auto& [address, byte] : c.bytes) expected[address] = byte;
    ImageBuffer joined;
    const LoadSummary summary = Join(lanes, c.filters, joined);
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(summary.DefinedBytes(), c.bytes.size());
    std::size_t defined = 0;
    for (const auto& [address, byte] : c.bytes) defined += summary.defined[address] ? 1 : 0;
    EXPECT_EQ(defined, c.bytes.size());
  }
}

}  // namespace
}  // namespace romwriter
