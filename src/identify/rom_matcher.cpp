/*
 * Identifies a chip read by hashing each shape VariantsOfRead gives. Each shape is looked up in
 * every index by its CRC-32 and by its SHA-1's first four bytes, keeping the ROMs whose given size
 * and hashes agree. The matches are then stably sorted by rank.
 */
#include "identify/rom_matcher.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <tuple>

namespace romwriter {
namespace {

bool Matches(const RomIndex::Rom& rom, const RomDigest& digest) {
  // An unknown size agrees with any size.
  if (rom.size != RomIndex::kUnknownSize && rom.size != digest.size) return false;
  const bool crcGiven = (rom.hashes & RomIndex::kCrc32Given) != 0;
  const bool sha1Given = (rom.hashes & RomIndex::kSha1Given) != 0;
  // When a CRC-32 is given, the key holds it.
  if (crcGiven && rom.key != digest.crc32) return false;
  return !sha1Given || rom.sha1 == digest.sha1;
}

RomMatch MatchOf(const RomIndex& index, const RomIndex::Rom& rom, const RomDigest& digest,
                 std::size_t variant) {
  const RomIndex::Set& set = index.sets[rom.set];
  RomMatch match;
  if (set.name != RomIndex::kNoName) match.set = std::string(index.Text(set.name));
  match.description = index.Text(set.description);
  match.rom = index.Text(rom.name);
  match.database = index.Text(set.database);
  match.digest = digest;
  match.crcOnly = (rom.hashes & RomIndex::kSha1Given) == 0;
  match.variant = variant;
  match.shared = (rom.standing & RomIndex::kShared) != 0;
  match.clone = (set.standing & RomIndex::kClone) != 0;
  return match;
}

// MAME names a ROM after the set it first came with ("pacman.6e"), and the sets that take it
// over keep that name.
bool NamedAfterItsSet(const RomMatch& match) {
  // Example: set "pacman" and ROM "pacman.6e": the prefix is followed by '.', so true. For
  // "pacmanx.1", the 'x' is alphanumeric, so false.
  if (!match.set || !match.rom.starts_with(*match.set)) return false;
  if (match.rom.size() == match.set->size()) return true;
  const char next = match.rom[match.set->size()];
  return !std::isalnum(static_cast<unsigned char>(next));
}

}  // namespace

ReadIdentity IdentifyRead(std::span<const std::uint8_t> read, std::span<const RomIndex> indexes) {
  ReadIdentity identity;
  identity.digest = DigestOf(read);
  identity.variants = VariantsOfRead(read);
  for (std::size_t variant = 0; variant < identity.variants.size(); ++variant) {
    const RomDigest digest = DigestOf(identity.variants[variant].bytes);
    // ROMs listed without a CRC-32 are filed under their SHA-1's first bytes.
    const std::uint32_t byCrc = digest.crc32;
    // The key a ROM listed without a CRC-32 is filed under.
    const std::uint32_t bySha1 = RomIndex::KeyOf(0, digest.sha1, false);
    for (const RomIndex& index : indexes) {
      for (const std::uint32_t key : {byCrc, bySha1}) {
        for (const RomIndex::Rom& rom : index.WithKey(key)) {
          const bool filedByCrc = (rom.hashes & RomIndex::kCrc32Given) != 0;
          // A ROM counts only under the key it was filed by, so one found under the other key is
          // not added again.
          if ((filedByCrc ? byCrc : bySha1) != key || !Matches(rom, digest)) continue;
          identity.matches.push_back(MatchOf(index, rom, digest, variant));
        }
        // With equal keys, a second lookup would only find the same ROMs again.
        if (byCrc == bySha1) break;
      }
    }
  }
  const auto rank = [](const RomMatch& m) {
    // false sorts before true and lower shapes first. So a SHA-1-checked match of shape 2 precedes
    // a crcOnly match of shape 0. The stable sort keeps index and lookup order among equal ranks.
    return std::tuple(m.crcOnly, m.variant, m.shared, !NamedAfterItsSet(m), m.clone);
  };
  std::stable_sort(identity.matches.begin(), identity.matches.end(),
                   [&](const RomMatch& a, const RomMatch& b) { return rank(a) < rank(b); });
  return identity;
}

bool HoldsOneValue(std::span<const std::uint8_t> read) {
  // True when no neighbouring pair differs, which also holds for an empty or one-byte read.
  return std::adjacent_find(read.begin(), read.end(), std::not_equal_to<>()) == read.end();
}

}  // namespace romwriter
