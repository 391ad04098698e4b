#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace romwriter {

// A shape in which a chip read (or a file) may hold a ROM other than as it is.
struct ReadVariant {
  enum class Kind {
    Whole,         // the read as it is
    Mirrored,      // a block repeated `parts` times fills the read: a 2764 read as a 27256
    Trimmed,       // the read cut to a ROM size, only `padding` bytes after it
    Part,          // part `part` of `parts` (2 or 4) at its aligned offset: two ROMs read as one
    Interleaved,   // every `parts`-th byte (2 or 4) from `part`: one chip of a 16- or 32-bit bus
    SwappedPairs,  // the bytes swapped in pairs: a 16-bit image of the other byte order
  };
  Kind kind = Kind::Whole;
  int part = 0;
  int parts = 1;
  std::uint8_t padding = 0;
  std::vector<std::uint8_t> bytes;

  // A name that never changes with the language, for --json: "whole", "mirrored-x4",
  // "trimmed-8192", "half-1", "quarter-3", "even", "odd", "lane-2", "swapped".
  std::string Key() const;
  // The user's words for it: "ミラー×4", "下半分", …
  std::string Text() const;
};

// Every shape of `read` worth looking up, the read as it is first, then the telling ones
// before the merely possible. Shapes whose bytes equal an earlier one's are left out (a 2764
// read as a 27256 is "mirrored ×4", not also its first quarter), and so are shapes whose bytes
// are all the same: a blank or a missing chip is no ROM, whatever a database may list.
std::vector<ReadVariant> VariantsOfRead(std::span<const std::uint8_t> read);

}  // namespace romwriter
