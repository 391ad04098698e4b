// The shapes a chip read takes, each made from a ROM and found again.

#include "identify/read_variants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "rom_samples.h"

namespace romwriter {
namespace {

using test::Bytes;
using test::Joined;
using test::MadeUpRom;

const Bytes kRom = MadeUpRom(0x2000, 1);    // the ROM to be found, 8 KiB
const Bytes kOther = MadeUpRom(0x2000, 2);  // another ROM read with it

Bytes Filled(std::size_t size, std::uint8_t value) { return Bytes(size, value); }

// The even (lane 0 of 2) or lane bytes of a wide bus, from the chips of each lane.
Bytes Interleaved(const std::vector<Bytes>& lanes) {
  Bytes bus;
  for (std::size_t at = 0; at < lanes[0].size(); ++at) {
    for (const Bytes& lane : lanes) bus.push_back(lane[at]);
  }
  return bus;
}

Bytes SwappedInPairs(Bytes bytes) {
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) std::swap(bytes[at], bytes[at + 1]);
  return bytes;
}

// A ROM whose last quarter is 0xFF, as many are: cut from a read padded with 0xFF, it must
// keep its own 0xFF bytes.
Bytes RomEndingInPadding() {
  Bytes rom = kRom;
  std::fill(rom.begin() + 0x1800, rom.end(), 0xFF);
  return rom;
}

struct VariantCase {
  const char* name;
  std::function<Bytes()> read;
  std::string key;  // of the shape that holds the ROM
  std::function<Bytes()> rom = [] { return kRom; };
};

const VariantCase kCases[] = {
    {"Whole", [] { return kRom; }, "whole"},
    {"ReadAsA27256", [] { return Joined({kRom, kRom, kRom, kRom}); }, "mirrored-x4"},
    {"ReadAsA27128", [] { return Joined({kRom, kRom}); }, "mirrored-x2"},
    {"ErasedAbove", [] { return Joined({kRom, Filled(0x6000, 0xFF)}); }, "trimmed-8192"},
    {"ClearedAbove", [] { return Joined({kRom, Filled(0x6001, 0x00)}); }, "trimmed-8192"},
    {"RomEndingInPadding", [] { return Joined({RomEndingInPadding(), Filled(0x2000, 0xFF)}); },
     "trimmed-8192", RomEndingInPadding},
    {"LowerHalf", [] { return Joined({kRom, kOther}); }, "half-0"},
    {"UpperHalf", [] { return Joined({kOther, kRom}); }, "half-1"},
    {"ThirdQuarter", [] { return Joined({kOther, kOther, kRom, MadeUpRom(0x2000, 3)}); },
     "quarter-2"},
    {"EvenBytes", [] { return Interleaved({kRom, kOther}); }, "even"},
    {"OddBytes", [] { return Interleaved({kOther, kRom}); }, "odd"},
    {"ByteLaneTwo",
     [] { return Interleaved({kOther, MadeUpRom(0x2000, 3), kRom, MadeUpRom(0x2000, 4)}); },
     "lane-2"},
    {"SwappedPairs", [] { return SwappedInPairs(kRom); }, "swapped"},
};

class ReadVariantTest : public testing::TestWithParam<VariantCase> {};

TEST_P(ReadVariantTest, FindsTheRomInItsShape) {
  const VariantCase& c = GetParam();
  const std::vector<ReadVariant> variants = VariantsOfRead(c.read());
  const Bytes rom = c.rom();
  const auto found = std::find_if(variants.begin(), variants.end(),
                                  [&](const ReadVariant& v) { return v.bytes == rom; });
  ASSERT_NE(found, variants.end());
  EXPECT_EQ(found->Key(), c.key);
  EXPECT_FALSE(found->Text().empty());
}

INSTANTIATE_TEST_SUITE_P(Reads, ReadVariantTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadVariantsTest, TheReadAsItIsComesFirstAndNoShapeTwice) {
  const std::vector<ReadVariant> variants = VariantsOfRead(Joined({kRom, kRom, kRom, kRom}));
  ASSERT_FALSE(variants.empty());
  EXPECT_EQ(variants.front().Key(), "whole");
  // The ROM is the mirror's block and also each quarter: it is offered once, as the mirror.
  EXPECT_EQ(std::count_if(variants.begin(), variants.end(),
                          [](const ReadVariant& v) { return v.bytes == kRom; }),
            1);
}

// A blank chip, no chip (every byte the same) or a chip of a repeated byte is no ROM, whatever a
// database may list; nor is a part of a read that is blank.
TEST(ReadVariantsTest, BytesAllTheSameAreNoShape) {
  EXPECT_TRUE(VariantsOfRead(Filled(0x8000, 0xFF)).empty());
  EXPECT_TRUE(VariantsOfRead(Filled(0x2000, 0x00)).empty());
  for (const ReadVariant& v : VariantsOfRead(Joined({kRom, Filled(0x2000, 0xFF)}))) {
    EXPECT_NE(v.bytes, Filled(0x2000, 0xFF)) << v.Key();
  }
}

}  // namespace
}  // namespace romwriter
