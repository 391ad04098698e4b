/*
 * Reads a board's chips into a folder as whole-chip raw files, with a board file listing them that
 * is rewritten after every chip. The constructor fixes the copy's path and folder. Prepare creates
 * that folder and refuses any output path that is also a file the source board reads, so it runs
 * before the first Save. Each Save writes one chip, records it in dumped_ (the sockets saved so
 * far, kept in board_'s order) and rewrites the board file from dumped_. Failures come back as
 * text, and an empty string means success.
 */
#include "board/board_dump.h"

#include <algorithm>
#include <span>

#include "board/board_file.h"
#include "image/chip_dump_file.h"
#include "image/format_choice.h"
#include "image/io_error.h"
#include "image/rom_type.h"
#include "platform/atomic_file.h"
#include "platform/text_pattern.h"
#include "platform/translation.h"
#include "writer/chip_record.h"
#include "writer/range_checksum.h"

namespace romwriter {
namespace {

// A label is the board's own text ("U4", "IC 12", "U4/U5"): whatever a file name cannot hold
// safely becomes "_".
std::string FileNameOf(const std::string& label) {
  std::string name;
  for (const char c : label) {
    // Only ASCII letters, digits, '-', '_' and '.' pass, so "U4/U5" becomes "U4_U5" and "IC 12"
    // becomes "IC_12"; each byte of a multibyte character becomes its own "_".
    const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                       c == '-' || c == '_' || c == '.';
    name += plain ? c : '_';
  }
  // An empty label, or one starting with '.', gets a leading "_", so ".." becomes "_.." and never
  // names the parent folder or a hidden file.
  if (name.empty() || name.front() == '.') name.insert(name.begin(), '_');
  return name;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  // weakly_canonical resolves the part that exists and normalises the rest, so a chip file not yet
  // written still compares equal to the same path spelt another way.
  return std::filesystem::weakly_canonical(a, error) == std::filesystem::weakly_canonical(b, error);
}

std::string SaveError(const std::string& path, const std::error_code& error) {
  return path + ": " + IoErrorText(IoErrorForPath(error.value(), path).code);
}

}  // namespace

BoardDump::BoardDump(Board board, std::string sourcePath, std::filesystem::path copyPath)
    : board_(std::move(board)), sourcePath_(std::move(sourcePath)), copyPath_(std::move(copyPath)) {
  dumped_.name = board_.name;
  // The dump's sockets name their files relative to this folder, the one the copied board file is
  // written to.
  dumped_.folder = copyPath_.parent_path();
}

std::filesystem::path BoardDump::CopyIn(const std::filesystem::path& folder,
                                        const std::string& sourcePath) {
  // Only the file name of sourcePath is kept, so "boards/cpu.romset" copied into "out" becomes
  // "out/cpu.romset".
  return folder / std::filesystem::path(sourcePath).filename();
}

std::string BoardDump::BoardFilePath() const { return copyPath_.string(); }

std::string BoardDump::ChipFilePath(const BoardSocket& socket) const {
  return (dumped_.folder / (FileNameOf(socket.label) + ".bin")).string();
}

std::size_t BoardDump::Position(const BoardSocket& socket) const {
  const auto same = [&](const BoardSocket& s) { return s.label == socket.label; };
  // A label not on the board gives sockets.size(), which sorts it after every known socket.
  return static_cast<std::size_t>(std::find_if(board_.sockets.begin(), board_.sockets.end(), same) -
                                  board_.sockets.begin());
}

std::string BoardDump::Prepare() const {
  std::error_code error;
  // An empty folder means the copy path had no directory part, so nothing is created.
  if (!dumped_.folder.empty()) std::filesystem::create_directories(dumped_.folder, error);
  if (error) return SaveError(dumped_.folder.string(), error);
  std::vector<std::string> written = {BoardFilePath()};
  for (const BoardSocket& socket : board_.sockets) written.push_back(ChipFilePath(socket));
  std::vector<std::string> read = {sourcePath_};
  for (const BoardSocket& socket : board_.sockets) read.push_back(SocketFilePath(board_, socket));
  // Every written path is compared with every read path, the source board file included, so a dump
  // can never overwrite the board or any image it was read from.
  for (const std::string& target : written) {
    const auto isTarget = [&](const std::string& source) { return SameFile(source, target); };
    if (std::any_of(read.begin(), read.end(), isTarget)) {
      return FillIn(Translate("%1 はボードが読むファイルです。別のフォルダに読み出してください"),
                    {target});
    }
  }
  return {};
}

std::string BoardDump::Save(const BoardSocket& socket, const ImageBuffer& chip, std::string& file) {
  file = ChipFilePath(socket);
  // Only the chip's capacity is saved from the buffer. For a capacity of 0x8000 the file holds
  // addresses 0 to 0x7FFF, and the same bounds become start and end below.
  const auto bytes = std::span(chip).first(static_cast<std::size_t>(RomCapacity(socket.romType)));
  if (const std::optional<IoError> error =
          WriteChipDump(file, kRawImageItem, chip, 0, static_cast<std::uint32_t>(bytes.size() - 1),
                        DumpShape::ChipSize)) {
    return file + ": " + IoErrorText(error->code);
  }
  // Only label, type and note come from the source socket. A raw whole-chip file needs no offset,
  // swap, split or partial flag, and the CRC-32 of exactly those bytes lets the copy be checked
  // like any board.
  BoardSocket saved;
  saved.label = socket.label;
  saved.romType = socket.romType;
  saved.file = std::filesystem::path(file).filename().string();
  saved.formatIndex = kRawImageItem;
  saved.start = 0;
  saved.end = static_cast<std::int32_t>(bytes.size()) - 1;
  saved.crc32 = ChecksumOf(bytes).crc32;
  saved.note = socket.note;
  const auto same = [&](const BoardSocket& s) { return s.label == socket.label; };
  // Reading a socket again replaces its earlier entry rather than adding a second one with the
  // same label, which the board reader would refuse.
  if (auto kept = std::find_if(dumped_.sockets.begin(), dumped_.sockets.end(), same);
      kept != dumped_.sockets.end()) {
    *kept = std::move(saved);
  } else {
    dumped_.sockets.push_back(std::move(saved));
  }
  // The board's order, whatever order the chips were read in.
  std::stable_sort(
      dumped_.sockets.begin(), dumped_.sockets.end(),
      [this](const BoardSocket& a, const BoardSocket& b) { return Position(a) < Position(b); });
  // The whole board file is rebuilt from dumped_ after each chip, so it always lists every chip
  // saved so far.
  const std::string text = BoardFileText(
      dumped_, "The chips of " + std::filesystem::path(sourcePath_).filename().string() +
                   " as read on " + IsoTimeNow());
  const std::string boardFile = BoardFilePath();
  if (std::error_code error = SaveFileAtomically(
          boardFile, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
          NonRegularTarget::kRefuse)) {
    return SaveError(boardFile, error);
  }
  return {};
}

}  // namespace romwriter
