/*
 * Checks that AddressSet counts each inserted address once however runs touch, overlap or join,
 * and reports the lowest and highest address.
 */
#include "image/address_set.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace romwriter {
namespace {

TEST(AddressSetTest, CountsEachAddressOnceHoweverRunsOverlap) {
  using Runs = std::vector<std::pair<std::int64_t, std::int64_t>>;  // first, count
  const struct {
    Runs inserted;
    std::uint64_t count;
    std::int64_t lowest;
    std::int64_t highest;
    // Counted from 0x10 through 0x1F inclusive: of a run at 0x1E of 4, only 0x1E and 0x1F.
    std::uint64_t within0x10To0x1F;
  } cases[] = {
      {{{0x10, 0x10}}, 0x10, 0x10, 0x1F, 0x10},
      {{{0x10, 8}, {0x18, 8}}, 0x10, 0x10, 0x1F, 0x10},                // touching runs
      {{{0x18, 8}, {0x10, 8}}, 0x10, 0x10, 0x1F, 0x10},                // in reverse order
      {{{0x10, 8}, {0x14, 8}}, 0x0C, 0x10, 0x1B, 0x0C},                // overlapping
      {{{0x00, 4}, {0x40, 4}, {0x02, 0x40}}, 0x44, 0x00, 0x43, 0x10},  // one run joins three
      {{{-8, 4}, {0x1E, 4}, {0x100, 0}}, 8, -8, 0x21, 2},  // a gap, a negative address, nothing
  };
  // A run at 0x02 of 0x40 covers 0x02 to 0x41, bridging the runs at 0x00 and 0x40 into 0x00 to
  // 0x43, 0x44 addresses.
  for (const auto& c : cases) {
    AddressSet set;
    for (auto [first, count] : c.inserted) set.Insert(first, count);
    EXPECT_EQ(set.Count(), c.count);
    EXPECT_EQ(set.Lowest(), c.lowest);
    EXPECT_EQ(set.Highest(), c.highest);
    EXPECT_EQ(set.CountWithin(0x10, 0x1F), c.within0x10To0x1F);
  }
  // An empty set has no lowest address.
  EXPECT_EQ(AddressSet().Lowest(), std::nullopt);
}

}  // namespace
}  // namespace romwriter
