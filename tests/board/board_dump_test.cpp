// A board read into a folder: each chip in a file of its size, and a board file naming them
// that reads back; never over the files the board itself reads.

#include "board/board_dump.h"

#include <gtest/gtest.h>

#include "board/board_file.h"
#include "temp_dir.h"
#include "writer/range_checksum.h"

namespace romwriter {
namespace {

Board TwoSockets(const std::filesystem::path& folder) {
  Board board;
  board.name = "board";
  board.folder = folder;
  BoardSocket program;
  program.label = "U1";
  program.romType = "27128";
  program.file = "U1.bin";
  program.end = 0x0FFF;
  program.filters.splitWidth = 2;
  program.note = "program";
  BoardSocket font = program;
  font.label = "U 2/3";
  font.romType = "2764";
  font.note.clear();
  board.sockets = {program, font};
  return board;
}

TEST(BoardDumpTest, ChipsAndTheirBoardFileGoIntoTheFolder) {
  test::TempDir dir;
  const Board board = TwoSockets(dir.path() / "source");
  const std::string source = (dir.path() / "source/cpu.romset").string();
  BoardDump dump(board, source, BoardDump::CopyIn(dir.path() / "copy", source));
  ASSERT_EQ(dump.Prepare(), "");
  ImageBuffer chip;
  for (std::size_t a = 0; a < chip.size(); ++a) chip[a] = static_cast<std::uint8_t>(a);
  std::string file;
  // Read out of the board's order: the board file keeps its order all the same.
  ASSERT_EQ(dump.Save(board.sockets[1], chip, file), "");
  EXPECT_EQ(file, (dir.path() / "copy/U_2_3.bin").string());
  EXPECT_EQ(test::ReadBytes(file).size(), 0x2000u);
  ASSERT_EQ(dump.Save(board.sockets[0], chip, file), "");
  EXPECT_EQ(test::ReadBytes(file).size(), 0x4000u);

  const BoardFileResult copy = ReadBoardFile(dump.BoardFilePath());
  ASSERT_TRUE(copy.board) << copy.error;
  EXPECT_EQ(dump.BoardFilePath(), (dir.path() / "copy/cpu.romset").string());
  ASSERT_EQ(copy.board->sockets.size(), 2u);
  const BoardSocket& first = copy.board->sockets[0];
  EXPECT_EQ(first.label, "U1");
  EXPECT_EQ(first.file, "U1.bin");
  EXPECT_EQ(first.end, 0x3FFF);  // the whole chip, whatever range the board programs
  EXPECT_EQ(first.filters, AddressFilters{});
  EXPECT_EQ(first.crc32, ChecksumOf(std::span(chip).first(0x4000)).crc32);
  EXPECT_EQ(first.note, "program");
  EXPECT_EQ(copy.board->sockets[1].label, "U 2/3");
}

TEST(BoardDumpTest, NeverWritesOverWhatTheBoardReads) {
  test::TempDir dir;
  const Board board = TwoSockets(dir.path());
  const std::string source = dir.Write("cpu.romset", "kept");
  dir.Write("U1.bin", "kept");
  // Its own folder: the chips' files and the board file are the board's own.
  const std::string refusal =
      BoardDump(board, source, BoardDump::CopyIn(dir.path(), source)).Prepare();
  EXPECT_NE(refusal.find("ボードが読むファイルです"), std::string::npos) << refusal;
  EXPECT_EQ(test::ReadBytes(source), "kept");
  EXPECT_EQ(test::ReadBytes(dir.File("U1.bin")), "kept");
}

}  // namespace
}  // namespace romwriter
