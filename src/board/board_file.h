#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "board/board.h"

namespace romwriter {

// A board file, NAME.romset: TOML with the board's name and a [[socket]] table for each socket.
//
//   name = "68000 CPU board"
//   [[socket]]
//   label = "U4"              # unique on the board
//   type = "27256"            # 27256, 27128, 2764 or 2864
//   file = "cpu.s28"          # relative to the board file's folder
//   format = "srec"           # ihex, srec or raw; by default as romwriter-cli takes the file
//   swap = false              # swap the bytes of each even/odd pair
//   offset = "-0xFC0000"      # a number, or a text as --offset takes it
//   split = "2:0"             # W:I as --split takes it
//   start = 0x0000            # the range; by default the whole chip
//   end = 0x7FFF
//   crc32 = 0x89ABCDEF        # what the range's CRC-32 must be (optional)
//   partial = false           # the file's bytes outside the range belong to other sockets
//   note = "even bytes, D8-D15"
//
// Keys other than these are refused, so that a misspelt one is never ignored.

struct BoardFileResult {
  std::optional<Board> board;
  std::string error;  // "FILE:LINE: reason", when there is no board
};

// Reads the board file at `path`; its folder becomes the board's.
BoardFileResult ReadBoardFile(const std::string& path);

// The board as the text of a board file named `path` (which its errors name).
BoardFileResult ParseBoardText(std::string_view text, const std::string& path);

// The board file's text for the board, `comment` (one line) at its head.
std::string BoardFileText(const Board& board, std::string_view comment);

}  // namespace romwriter
