#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "identify/rom_digest.h"

namespace romwriter {

// One ROM as a database lists it. Databases leave out what they do not know: a size, a CRC-32
// or a SHA-1 may be missing.
struct DatabaseRom {
  std::string name;
  std::optional<std::uint64_t> size;
  std::optional<std::uint32_t> crc32;
  std::optional<Sha1> sha1;
  // The set lists a ROM of its parent's or its BIOS's (MAME's merge="…"): another set owns it.
  bool shared = false;
};

// A machine, a software or a game with its ROMs. A folder of ROM files has no sets: each of
// its files is a set without a name.
struct DatabaseSet {
  std::optional<std::string> name;
  std::string description;
  std::vector<DatabaseRom> roms;
  bool clone = false;  // a clone of another set (cloneof="…")
};

// Where a database reader hands each set once it has read the set whole.
using DatabaseSetSink = std::function<void(const DatabaseSet&)>;

}  // namespace romwriter
