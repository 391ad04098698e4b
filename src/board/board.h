#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/address_filters.h"

namespace romwriter {

// One socket of a board: the chip that goes there and the image it holds, placed as
// romwriter-cli's options place a file.
struct BoardSocket {
  std::string label;    // "U4", unique on its board
  std::string romType;  // a type of the ROM type table
  std::string file;     // as the board file writes it: relative to the board file's folder
  std::optional<int> formatIndex;  // none: by the file's name, else its content
  AddressFilters filters;
  std::int32_t start = 0;  // the range programmed and checked: the whole chip unless given
  std::int32_t end = 0;
  std::optional<std::uint32_t> crc32;  // what the range's CRC-32 must be, when the board says
  // The file's bytes outside the range are expected: they belong to other sockets (one file
  // for several 8-bit chips, each at its offset).
  bool partial = false;
  std::string note;  // "even bytes, D8-D15"

  bool operator==(const BoardSocket&) const = default;
};

// A board: its name and its sockets in the order they are walked.
struct Board {
  std::string name;
  std::vector<BoardSocket> sockets;
  std::filesystem::path folder;  // where the board file lies: its sockets' files are found there

  bool operator==(const Board&) const = default;
};

// The socket's file as it is opened: the board file's folder before a relative name.
std::string SocketFilePath(const Board& board, const BoardSocket& socket);

// The sockets named by `labels` in the board's order, or all of them when none is named; an
// empty list and the unknown label in `unknown` when one names no socket.
std::vector<const BoardSocket*> SelectSockets(const Board& board,
                                              std::span<const std::string> labels,
                                              std::string& unknown);

// "U4 (27256, even bytes)", or "U4 (27256)" without a note: how the operator is told which
// chip to take.
std::string SocketTitle(const BoardSocket& socket);

}  // namespace romwriter
