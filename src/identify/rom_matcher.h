#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "identify/read_variants.h"
#include "identify/rom_digest.h"
#include "identify/rom_index.h"

namespace romwriter {

// A ROM of a database whose bytes a shape of the read holds.
struct RomMatch {
  std::optional<std::string> set;  // none for a file of a folder of ROM files
  std::string description;
  std::string rom;
  std::string database;
  RomDigest digest;     // of the matching bytes
  bool crcOnly = false;  // the database gives no SHA-1 to check the CRC-32 against
  std::size_t variant = 0;  // into ReadIdentity::variants
  bool shared = false;  // the set lists its parent's or its BIOS's ROM
  bool clone = false;   // the set is a clone
};

struct ReadIdentity {
  RomDigest digest;  // of the read as it is
  std::vector<ReadVariant> variants;
  // The best first: those whose SHA-1 was checked before those known by their CRC-32 only,
  // then in the order of the shapes, the read as it is first; then the set that owns the ROM
  // before the clones and the sets sharing it (a ROM of MAME's pacman is listed by seven
  // sets: "pacman / pacman.6e" comes first, the set the ROM is named after), then parents
  // before clones.
  std::vector<RomMatch> matches;
};

// Looks every shape of the read up. A ROM whose database gives a SHA-1 matches only with that
// SHA-1: the same CRC-32 with another SHA-1 is no match, as four chosen bytes give any data any
// CRC-32. A ROM listed with a CRC-32 alone matches on it and is marked crcOnly. A size the
// database gives must agree.
ReadIdentity IdentifyRead(std::span<const std::uint8_t> read, std::span<const RomIndex> indexes);

// Whether the read is one byte value throughout (an erased chip, an empty socket): no ROM to
// look up, and a "no match" would only hide what the read says.
bool HoldsOneValue(std::span<const std::uint8_t> read);

}  // namespace romwriter
