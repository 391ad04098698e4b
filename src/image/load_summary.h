#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/address_filters.h"
#include "image/address_set.h"
#include "image/image_buffer.h"

namespace romwriter {

// What a loaded file held, at the addresses its bytes were placed at (after the offset and the
// split): which chip addresses received a byte, every address the file gave a byte that
// counts (a raw image's erased bytes do not), and how many of its lines were bad
// (LoadDiagnostics counts them).
struct LoadSummary {
  int formatIndex = 0;             // the item of format_choice.h the file was read as
  AddressFilters filters;          // what was done to the file's addresses
  bool formatFromContent = false;  // the file's first line chose it, not its name
  std::vector<bool> defined = std::vector<bool>(kChipBytes, false);
  AddressSet addresses;
  // A raw image's erased bytes: no data outside the range, yet an erased image is one to
  // verify a chip against.
  AddressSet erasedAddresses;
  // A raw image file of exactly 32,769 bytes placed as it is, offset 0 and no split: a saved
  // image buffer, whose 0x00 bytes (zeroAddresses) may be the clearing of a chip read.
  bool wholeBufferImage = false;
  AddressSet zeroAddresses;
  std::uint64_t badLines = 0;
  // Chip addresses that records gave two different values: the later one is in the image.
  std::uint64_t conflictingAddresses = 0;
  std::string headerText;  // an S-record file's header
  std::uint64_t rawFileBytes = 0;  // how long a raw image file was; 0 for a text file

  std::uint64_t DefinedBytes() const { return addresses.Count(); }
  std::optional<std::int64_t> Lowest() const { return addresses.Lowest(); }
  std::optional<std::int64_t> Highest() const { return addresses.Highest(); }
  // Bytes outside the chip addresses 0 to 0x7FFF.
  std::uint64_t OutsideImage() const;
  // Bytes outside the range from `start` to `end`. A saved image buffer whose every chip
  // address outside the range holds 0x00 has none there: a chip read clears the buffer before
  // it reads (this program's, and the original one's, which saved it so), and that is no byte
  // of the image.
  std::uint64_t OutsideRange(std::int64_t start, std::int64_t end) const;
};

// The format's name as the window's format choice shows it.
std::string FormatName(int formatIndex);

// "0x0100", or "-0x0100" for an address that an offset made negative.
std::string SignedHexText(std::int64_t value);

// One line for the status line, the log and the command-line tool, e.g.
// "モトローラＳ: 8192バイト 0xE000～0xFFFF 範囲外 8192 異常行 0", with the bytes outside the
// range from `start` to `end`; a file that defined nothing says so, the addresses given two
// values follow when there are any, then a header's text.
std::string LoadSummaryText(const LoadSummary& summary, std::int64_t start, std::int64_t end);

}  // namespace romwriter
