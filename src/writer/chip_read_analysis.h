#pragma once

// What a read of the chip holds, told in a line or two after every read: a blank chip, one
// byte everywhere (no chip, a chip in backwards, a dead chip), a smaller ROM read as a larger
// type, an image smaller than the chip, a data bit that never changes (a pin that does not
// touch).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace romwriter {

enum class ChipContents {
  Blank,       // every byte 0xFF
  OneByte,     // every byte the same, but not 0xFF
  Repeated,    // a whole chip read that is copies of a smaller type's chip
  UpperBlank,  // a whole chip read whose upper half or three quarters are 0xFF
  Data,        // none of these
};

// A data bit that holds one value across a read.
struct StuckDataBit {
  int bit = 0;
  int value = 0;

  bool operator==(const StuckDataBit&) const = default;
};

struct ChipReadAnalysis {
  ChipContents contents = ChipContents::Data;
  std::int32_t start = 0;
  std::int32_t end = -1;
  std::uint8_t fillByte = 0xFF;    // OneByte
  std::string_view smallerType;    // Repeated: the type whose chip is repeated; UpperBlank: the
                                   // type the lower part fits, when there is one
  int copies = 0;                  // Repeated
  std::int32_t blankFrom = -1;     // UpperBlank: the first address of the blank part
  std::int32_t nonBlankBytes = 0;  // bytes that are not 0xFF
  std::vector<StuckDataBit> stuckBits;
};

// Fewer bytes than this say little of a bit that never changes: a short table or a string
// often leaves one bit alone.
inline constexpr std::int32_t kBytesForStuckBits = 256;

// The read of `romType`'s addresses `start` onwards. The repeated copies and the blank upper
// part are looked for only in a read of the whole chip.
ChipReadAnalysis AnalyzeChipRead(std::string_view romType, std::int32_t start,
                                 std::span<const std::uint8_t> bytes);

// One or two lines: what the chip holds, then any bit that never changes.
std::vector<std::string> ChipReadFindings(const ChipReadAnalysis& analysis);

// "blank", "one-byte", "repeated", "upper-blank", "data": the contents in a record and in JSON.
std::string_view ChipContentsName(ChipContents contents);

}  // namespace romwriter
