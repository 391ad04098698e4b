// The byte swap and the lane join, each on the address stream alone: what reaches the next
// sink, for runs that start and end on either half of a pair and that a reader hands on in
// pieces.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "image/address_filters.h"
#include "record_test_support.h"

namespace romwriter {
namespace {

using Bytes = std::map<std::int64_t, std::uint8_t>;

struct Stretch {
  std::int64_t address;
  std::size_t length;
};

// Runs that begin and end on even and odd addresses, one longer than a filter's buffer, and one
// that a record left at a negative address.
const Stretch kStretches[] = {{0, 1}, {1, 1}, {0, 2}, {1, 2}, {1, 3}, {6, 255}, {9, 600}, {-5, 4}};

std::vector<std::uint8_t> Pattern(std::size_t length, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 37);
  return bytes;
}

Bytes Stored(const test::RecordingSink& sink) {
  Bytes bytes;
  for (const auto& [address, byte] : sink.stores) {
    EXPECT_TRUE(bytes.emplace(address, byte).second) << "address " << address << " given twice";
  }
  return bytes;
}

// A reader hands a run on in pieces of its own choosing: here of `piece` bytes.
void PutInPieces(ByteSink& sink, const Stretch& stretch, const std::vector<std::uint8_t>& bytes,
                 std::size_t piece) {
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    sink.Put(stretch.address + static_cast<std::int64_t>(at),
             std::span(bytes).subspan(at, std::min(piece, bytes.size() - at)));
  }
}

TEST(SwapFilterTest, ExchangesEachPairAndTwiceGivesTheRunBack) {
  for (const Stretch& stretch : kStretches) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, stretch.length}) {
      SCOPED_TRACE(testing::Message() << "run at " << stretch.address << " of " << stretch.length
                                      << " in pieces of " << piece);
      const std::vector<std::uint8_t> bytes = Pattern(stretch.length, 5);
      test::RecordingSink once;
      SwapFilter swap(true, once);
      PutInPieces(swap, stretch, bytes, piece);
      const Bytes swapped = Stored(once);
      ASSERT_EQ(swapped.size(), bytes.size());
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::int64_t address = stretch.address + static_cast<std::int64_t>(i);
        EXPECT_EQ(swapped.at(address ^ 1), bytes[i]) << "address " << address;
      }

      test::RecordingSink twice;
      SwapFilter back(true, twice);
      SwapFilter first(true, back);
      PutInPieces(first, stretch, bytes, piece);
      Bytes original;
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        original.emplace(stretch.address + static_cast<std::int64_t>(i), bytes[i]);
      }
      EXPECT_EQ(Stored(twice), original);
    }
  }
}

TEST(SwapFilterTest, PassesTheStreamOnUnchangedWhenOff) {
  test::RecordingSink sink;
  SwapFilter off(false, sink);
  const std::vector<std::uint8_t> bytes = Pattern(3, 1);
  off.Put(1, bytes);
  EXPECT_EQ(sink.stores, (test::Stores{{1, bytes[0]}, {2, bytes[1]}, {3, bytes[2]}}));
}

// The lanes of a 16- and a 32-bit bus: split apart and joined again, an image with gaps and a
// run across the buffer's size comes back byte for byte.
TEST(JoinFilterTest, JoinAfterSplitIsTheIdentity) {
  Bytes image;
  for (const Stretch& stretch : kStretches) {
    if (stretch.address < 0) continue;  // a split image starts at 0
    const std::vector<std::uint8_t> bytes =
        Pattern(stretch.length, static_cast<std::uint8_t>(stretch.address));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      image[stretch.address * 1000 + static_cast<std::int64_t>(i)] = bytes[i];
    }
  }
  for (int width : {2, 4}) {
    SCOPED_TRACE(testing::Message() << width << " lanes");
    test::RecordingSink joined;
    for (int lane = 0; lane < width; ++lane) {
      test::RecordingSink laneBytes;
      SplitFilter split(width, lane, laneBytes);
      for (const auto& [address, byte] : image) split.Put(address, std::span(&byte, 1));
      JoinFilter join(width, lane, joined);
      for (const auto& [address, byte] : laneBytes.stores) join.Put(address, std::span(&byte, 1));
    }
    EXPECT_EQ(Stored(joined), image);
  }
}

TEST(JoinFilterTest, PutsEachByteOfALaneAtItsPlaceOnTheBus) {
  const std::vector<std::uint8_t> lane = {0xA0, 0xA1, 0xA2};
  test::RecordingSink sink;
  JoinFilter third(4, 2, sink);
  third.Put(0x10, lane);
  EXPECT_EQ(sink.stores, (test::Stores{{0x42, 0xA0}, {0x46, 0xA1}, {0x4A, 0xA2}}));
}

}  // namespace
}  // namespace romwriter
