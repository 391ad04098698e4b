/*
 * Checks ReadAheadBuffer as a first-in first-out byte store: Append adds at the back, Take fills
 * its span from the front and returns the count, Size tells what remains and Clear empties it.
 */
#include "serial/read_ahead_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace romwriter {
namespace {

std::vector<std::uint8_t> TakeUpTo(ReadAheadBuffer& buffer, std::size_t count) {
  std::vector<std::uint8_t> taken(count);
  // Take returns how many bytes it filled, so the vector shrinks to just those.
  taken.resize(buffer.Take(taken));
  return taken;
}

// Bytes come out once each, oldest first, however the takes and appends interleave.
TEST(ReadAheadBufferTest, HandsOutBytesOnceInTheOrderTheyCame) {
  ReadAheadBuffer buffer;
  EXPECT_TRUE(TakeUpTo(buffer, 4).empty());
  buffer.Append(std::array<std::uint8_t, 3>{1, 2, 3});
  EXPECT_EQ(TakeUpTo(buffer, 2), (std::vector<std::uint8_t>{1, 2}));
  buffer.Append(std::array<std::uint8_t, 2>{4, 5});
  EXPECT_EQ(buffer.Size(), 3u);
  // Asking for 8 with 3 held gives 3: byte 3 left from the first append, then 4 and 5.
  EXPECT_EQ(TakeUpTo(buffer, 8), (std::vector<std::uint8_t>{3, 4, 5}));
  EXPECT_EQ(buffer.Size(), 0u);
}

TEST(ReadAheadBufferTest, ClearDropsWhatIsKept) {
  ReadAheadBuffer buffer;
  buffer.Append(std::array<std::uint8_t, 2>{1, 2});
  buffer.Clear();
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_TRUE(TakeUpTo(buffer, 2).empty());
  buffer.Append(std::array<std::uint8_t, 1>{7});
  EXPECT_EQ(TakeUpTo(buffer, 2), (std::vector<std::uint8_t>{7}));
}

}  // namespace
}  // namespace romwriter
