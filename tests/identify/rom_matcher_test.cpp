// What counts as a match: never a CRC-32 alone where the database gives a SHA-1.

#include "identify/rom_matcher.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <string>

#include "rom_samples.h"

namespace romwriter {
namespace {

using test::Bytes;
using test::MadeUpRom;

const Bytes kRom = MadeUpRom(0x1000, 7);

// Any bytes and four more chosen so that the whole has the CRC-32 `target`: what anyone can do
// to pass a file off as a ROM known by its CRC-32 alone.
Bytes WithCrc32(Bytes bytes, std::uint32_t target) {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t r = i;
    for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
    table[i] = r;
  }
  // Back from the register the CRC-32 needs: each step's table entry is told by its top byte.
  std::array<std::uint32_t, 4> entries{};
  std::uint32_t state = ~target;
  for (int step = 3; step >= 0; --step) {
    const auto entry = std::find_if(table.begin(), table.end(),
                                    [&](std::uint32_t t) { return t >> 24 == state >> 24; });
    entries[static_cast<std::size_t>(step)] = static_cast<std::uint32_t>(entry - table.begin());
    state = (state ^ *entry) << 8;
  }
  std::uint32_t reg = ~static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
  for (const std::uint32_t entry : entries) {
    const auto byte = static_cast<std::uint8_t>((reg ^ entry) & 0xFF);
    bytes.push_back(byte);
    reg = (reg >> 8) ^ table[(reg ^ byte) & 0xFF];
  }
  return bytes;
}

struct Listed {
  bool crc = true;
  bool sha1 = true;
  std::optional<std::uint64_t> size = kRom.size();
};

RomIndex IndexOf(const Bytes& rom, const Listed& listed) {
  const RomDigest digest = DigestOf(rom);
  RomIndexBuilder builder;
  builder.BeginDatabase("test.dat");
  DatabaseSet set{"game", "A game", {}};
  DatabaseRom entry{"rom.bin", listed.size, std::nullopt, std::nullopt};
  if (listed.crc) entry.crc32 = digest.crc32;
  if (listed.sha1) entry.sha1 = digest.sha1;
  set.roms.push_back(entry);
  builder.Add(set);
  return std::move(builder).Finish();
}

struct MatchCase {
  const char* name;
  Listed listed;
  bool forged;  // the read is another file forged to the ROM's CRC-32, not the ROM
  std::optional<bool> crcOnly;  // none: no match
};

const MatchCase kCases[] = {
    {"CrcAndSha1", {}, false, false},
    {"ForgedCrcAgainstSha1", {}, true, std::nullopt},
    {"CrcOnlyIsSaidSo", {.sha1 = false}, false, true},
    // With no SHA-1 to check, a forgery cannot be told: it matches, as "CRC only".
    {"ForgedCrcAgainstCrcOnly", {.sha1 = false}, true, true},
    {"Sha1Only", {.crc = false}, false, false},
    {"ForgedCrcAgainstSha1Only", {.crc = false}, true, std::nullopt},
    {"SizeNotGiven", {.size = std::nullopt}, false, false},
    {"OtherSize", {.size = kRom.size() * 2}, false, std::nullopt},
};

class RomMatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(RomMatchTest, MatchesOnlyWhatTheDatabaseCanVouchFor) {
  const MatchCase& c = GetParam();
  const RomIndex index = IndexOf(kRom, c.listed);
  Bytes read = kRom;
  if (c.forged) {
    read = WithCrc32(MadeUpRom(kRom.size() - 4, 8), DigestOf(kRom).crc32);
    ASSERT_EQ(DigestOf(read).crc32, DigestOf(kRom).crc32);
    ASSERT_NE(read, kRom);
  }
  const ReadIdentity identity = IdentifyRead(read, std::span(&index, 1));
  if (!c.crcOnly) {
    EXPECT_TRUE(identity.matches.empty());
    return;
  }
  ASSERT_EQ(identity.matches.size(), 1u);
  const RomMatch& match = identity.matches[0];
  EXPECT_EQ(match.crcOnly, *c.crcOnly);
  EXPECT_EQ(match.set, "game");
  EXPECT_EQ(match.description, "A game");
  EXPECT_EQ(match.rom, "rom.bin");
  EXPECT_EQ(match.database, "test.dat");
  EXPECT_EQ(identity.variants[match.variant].Key(), "whole");
}

INSTANTIATE_TEST_SUITE_P(Listings, RomMatchTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Confirmed matches first, whatever the shape: a CRC-only match of the whole read comes after a
// SHA-1 match of its lower half.
TEST(RomMatcherTest, ConfirmedMatchesComeFirst) {
  const Bytes other = MadeUpRom(0x1000, 9);
  const Bytes read = test::Joined({kRom, other});
  const RomDigest whole = DigestOf(read);
  RomIndexBuilder builder;
  builder.BeginDatabase("one.dat");
  builder.Add({"whole", "", {{"whole.bin", read.size(), whole.crc32, std::nullopt}}});
  builder.Add({"lower", "", {{"lower.bin", kRom.size(), DigestOf(kRom).crc32, DigestOf(kRom).sha1}}});
  const RomIndex index = std::move(builder).Finish();
  const ReadIdentity identity = IdentifyRead(read, std::span(&index, 1));
  ASSERT_EQ(identity.matches.size(), 2u);
  EXPECT_EQ(identity.matches[0].rom, "lower.bin");
  EXPECT_EQ(identity.matches[1].rom, "whole.bin");
  EXPECT_TRUE(identity.matches[1].crcOnly);
}

// MAME lists a ROM in every set that has it: the set that owns it and is named for it comes
// first, then other owners, parents before clones, then the sets sharing their parent's.
TEST(RomMatcherTest, TheSetTheRomBelongsToComesFirst) {
  const RomDigest digest = DigestOf(kRom);
  const auto rom = [&](bool shared) {
    return DatabaseRom{"pacman.6e", kRom.size(), digest.crc32, digest.sha1, shared};
  };
  RomIndexBuilder builder;
  builder.BeginDatabase("mame.xml");
  builder.Add({"msheartb", "Ms. Pac-Man Heart Burn", {rom(true)}, true});
  builder.Add({"mspacman", "Ms. Pac-Man", {rom(false)}, false});
  builder.Add({"pacman", "Pac-Man (Midway)", {rom(false)}, true});
  builder.Add({"pacmanf", "Pac-Man (Midway, speedup hack)", {rom(false)}, true});
  builder.Add({"puckman", "PuckMan (Japan set 1)", {rom(true)}, false});
  const RomIndex index = std::move(builder).Finish();
  std::vector<std::string> sets;
  for (const RomMatch& match : IdentifyRead(kRom, std::span(&index, 1)).matches) {
    sets.push_back(*match.set);
  }
  EXPECT_EQ(sets, (std::vector<std::string>{"pacman", "mspacman", "pacmanf", "puckman",
                                            "msheartb"}));
}

}  // namespace
}  // namespace romwriter
