#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "board/board.h"
#include "image/line_diagnostic.h"
#include "image/load_summary.h"
#include "writer/range_checksum.h"

namespace romwriter {

// Whether a socket's image can be programmed, by the rules a file must pass for `program`:
// it is read, has no bad lines, gives bytes in the range and none outside it (unless the
// board expects them there), and has the CRC-32 the board gives.
enum class SocketVerdict { Ready, Unreadable, BadLines, Missed, Outside, CrcDiffers };

struct SocketCheck {
  SocketVerdict verdict = SocketVerdict::Unreadable;
  std::string reason;  // why it is not ready, in the user's words; empty when ready
  LoadSummary summary;
  RangeChecksum sums;              // over the socket's range, as loaded
  std::optional<bool> crcMatches;  // none when the board gives no CRC-32
};

// Loads the socket's image as a board run loads it, each line diagnostic to `diagnostics`.
SocketCheck CheckSocket(const Board& board, const BoardSocket& socket,
                        const StatusSink& diagnostics);

// "CRC-32 0x12345678, not 0x9ABCDEF0 as the board file says", for an image the board does
// not expect; none when it has the CRC-32 expected, or the board gives none.
std::optional<std::string> CrcRefusal(const BoardSocket& socket, const RangeChecksum& sums);

// The range and what is done to the file's addresses: "0x0000-0x7FFF split 2:0 offset -0xE000
// swap", the parts that change nothing left out.
std::string PlacementText(const BoardSocket& socket);

}  // namespace romwriter
