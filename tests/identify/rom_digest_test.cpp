/*
 * Checks the digest functions against the standard CRC-32 and SHA-1 check values, and that hash
 * texts parse in either letter case but only at full length and in hex digits.
 */
#include "identify/rom_digest.h"

#include <gtest/gtest.h>

#include <string_view>

namespace romwriter {
namespace {

// Views the characters of `text` as bytes without copying, so the span lives only as long as the
// text's storage.
std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The check values every CRC-32 and SHA-1 implementation is held to.
TEST(RomDigestTest, GivesTheStandardCheckValues) {
  const RomDigest digest = DigestOf(BytesOf("123456789"));
  EXPECT_EQ(digest.size, 9u);
  EXPECT_EQ(Crc32Text(digest.crc32), "cbf43926");
  EXPECT_EQ(Sha1Text(DigestOf(BytesOf("abc")).sha1), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Sha1Text(DigestOf({}).sha1), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST(RomDigestTest, ReadsHashTextsInEitherCaseAndNothingElse) {
  EXPECT_EQ(ParseCrc32("C1E6ab10"), 0xC1E6AB10u);
  // A text one digit short is refused, not padded with a leading zero.
  EXPECT_EQ(ParseCrc32("c1e6ab1"), std::nullopt);
  EXPECT_EQ(ParseCrc32("c1e6ab1g"), std::nullopt);
  const std::optional<Sha1> sha1 = ParseSha1("A9993E364706816ABA3E25717850C26C9CD0D89D");
  ASSERT_TRUE(sha1);
  EXPECT_EQ(Sha1Text(*sha1), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(ParseSha1("a9993e364706816aba3e25717850c26c9cd0d89"), std::nullopt);
}

}  // namespace
}  // namespace romwriter
