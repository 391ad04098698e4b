#include "writer/load_range_check.h"

#include <gtest/gtest.h>

#include "image/format_choice.h"

#include <optional>
#include <string>

namespace romwriter {
namespace {

// A file's data as placed, from `first` for `count` bytes, after the filters it was loaded
// with.
LoadSummary Placed(std::int64_t first, std::int64_t count, AddressFilters filters = {}) {
  LoadSummary summary;
  summary.filters = filters;
  summary.addresses.Insert(first, count);
  return summary;
}

// The offset offered for a file that missed the range is the one that puts the chip's own
// window (chip-sized, size-aligned) at chip address 0, where the data fits one such window and
// it brings data into the range; else the one that puts the data's start at the range's start.
TEST(LoadRangeCheckTest, OffersTheChipsWindowWhereTheDataFitsOne) {
  constexpr std::int64_t k2764 = 0x2000;
  const struct {
    const char* name;
    LoadSummary summary;
    std::int64_t start, end;
    std::optional<std::int64_t> offset;
    bool namesBoth;
  } cases[] = {
      // A 4 KiB 6502 monitor on a 2764 decoded at 0xE000: its reset vector stays at 0x1FFC.
      {"monitor", Placed(0xF000, 0x1000), 0, 0x1FFF, -0xE000, true},
      {"whole window", Placed(0xE000, 0x2000), 0, 0x1FFF, -0xE000, false},
      // An odd-byte EPROM of an 8086 board at 0xFC000: the window is the split's.
      {"split", Placed(0x7F000, 0x800, {.splitWidth = 2, .splitIndex = 1}), 0, 0x1FFF, -0xFC000,
       true},
      // Loaded with an offset already: the offer replaces it.
      {"offset given", Placed(0x7000, 0x1000, {.offset = 0x100}), 0, 0x1FFF, 0x100 - 0x6000,
       true},
      // Across two windows there is none to offer.
      {"two windows", Placed(0xDF00, 0x200), 0, 0x1FFF, -0xDF00, false},
      // The window would place the data beyond the range.
      {"window misses", Placed(0xF000, 0x1000), 0, 0xFFF, -0xF000, false},
      {"no data", LoadSummary{}, 0, 0x1FFF, std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OffsetForMissedRange(c.summary, c.start, c.end, k2764), c.offset) << c.name;
    const std::string text = RangeMissedText(c.summary, c.start, c.end, k2764);
    EXPECT_EQ(text.find("チップの窓") != std::string::npos, c.namesBoth) << c.name << ": " << text;
  }
}

// A raw file a little longer than the range (dasm writes a 2-byte load address first) is told
// so, with the offset that leaves its first bytes out; a saved image, a text file or one
// placed elsewhere is not.
TEST(LoadRangeCheckTest, ARawFileALittleLongerThanTheRangeIsToldSo) {
  const auto raw = [](std::uint64_t length, AddressFilters filters = {}) {
    LoadSummary summary = Placed(filters.offset, static_cast<std::int64_t>(length), filters);
    summary.formatIndex = kRawImageItem;
    summary.rawFileBytes = length;
    return summary;
  };
  EXPECT_EQ(RawOverrunText(raw(0x2002), 0, 0x1FFF),
            "ファイルは範囲より 2 バイト長く、先頭の 2 バイトを除くにはオフセット -0x0002 "
            "で読み込んで範囲内だけを転送します。");
  EXPECT_NE(RawOverrunText(raw(0x1010, {.offset = 0x1000}), 0x1000, 0x1FFF).find(" 0x0FF0 "),
            std::string::npos);
  LoadSummary text = raw(0x2002);
  text.formatIndex = kIntelHexItem;
  for (const LoadSummary& summary : {raw(0x2000), raw(0x8001), raw(0x4000), text,
                                     raw(0x2002, {.offset = -2})}) {
    EXPECT_EQ(RawOverrunText(summary, 0, 0x1FFF), "") << summary.rawFileBytes;
  }
}

}  // namespace
}  // namespace romwriter
