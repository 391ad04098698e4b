#pragma once

#include <filesystem>
#include <string>

#include "board/board.h"
#include "image/image_buffer.h"

namespace romwriter {

// A board read into a folder before repair: each chip whole in a file of its own (LABEL.bin,
// the chip's size), and beside them a board file that names those files, with each chip's
// CRC-32, so the copy checks and programs like any board.
class BoardDump {
 public:
  // `sourcePath` is the board file the board was read from; `copyPath` the board file to write,
  // in the folder the chips go into.
  BoardDump(Board board, std::string sourcePath, std::filesystem::path copyPath);
  // The copy of `sourcePath` in `folder`, under the same name.
  static std::filesystem::path CopyIn(const std::filesystem::path& folder,
                                      const std::string& sourcePath);

  // Makes the folder when it is missing. The reason, when it cannot be made, or when a file the
  // dump would write is one the board reads: a dump never replaces its own source.
  std::string Prepare() const;
  // Saves the chip of the socket from `chip` (addresses 0 to the chip's last), then the board
  // file with every socket saved so far, each whole or not at all. `file` receives the chip's
  // file; the reason when either cannot be saved.
  std::string Save(const BoardSocket& socket, const ImageBuffer& chip, std::string& file);

  std::string BoardFilePath() const;
  // The chip's file for the socket: its label made a file name.
  std::string ChipFilePath(const BoardSocket& socket) const;

 private:
  // Where the socket stands on the board.
  std::size_t Position(const BoardSocket& socket) const;

  Board board_;
  std::string sourcePath_;
  std::filesystem::path copyPath_;
  Board dumped_;
};

}  // namespace romwriter
