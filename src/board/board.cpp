/*
 * Resolves a socket's image file against its board's folder, picks sockets by label in board
 * order, and builds the title that names a socket to the operator.
 */
#include "board/board.h"

#include <algorithm>

namespace romwriter {

std::string SocketFilePath(const Board& board, const BoardSocket& socket) {
  const std::filesystem::path file(socket.file);
  // A board with no folder is one parsed from a bare file name, so "cpu.s28" stays "cpu.s28"; on a
  // board in "boards" it opens "boards/cpu.s28".
  if (file.is_absolute() || board.folder.empty()) return file.string();
  return (board.folder / file).string();
}

std::vector<const BoardSocket*> SelectSockets(const Board& board,
                                              std::span<const std::string> labels,
                                              std::string& unknown) {
  // Every label is checked before any socket is selected, so one unknown label yields an empty
  // list rather than a partial one, and only the first unknown label is reported.
  for (const std::string& label : labels) {
    if (std::none_of(board.sockets.begin(), board.sockets.end(),
                     [&](const BoardSocket& s) { return s.label == label; })) {
      unknown = label;
      return {};
    }
  }
  std::vector<const BoardSocket*> selected;
  for (const BoardSocket& socket : board.sockets) {
    // Walking the board rather than the labels keeps the board's order, and a label given twice
    // still selects its socket once.
    if (labels.empty() || std::find(labels.begin(), labels.end(), socket.label) != labels.end()) {
      selected.push_back(&socket);
    }
  }
  return selected;
}

std::string SocketTitle(const BoardSocket& socket) {
  return socket.label + " (" + socket.romType + (socket.note.empty() ? "" : ", " + socket.note) +
         ")";
}

}  // namespace romwriter
