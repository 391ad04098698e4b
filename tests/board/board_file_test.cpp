// Board files: what a board file says, read back from the text written for it; and every way a
// hand-written one can be wrong, named with its line.

#include "board/board_file.h"

#include <gtest/gtest.h>

#include <string>

#include "image/format_choice.h"
#include "temp_dir.h"

namespace romwriter {
namespace {

Board Sample() {
  Board board;
  board.name = "CPU board \"rev. B\" 基板";
  BoardSocket even;
  even.label = "U4";
  even.romType = "27256";
  even.file = "images/cpu.s28";
  even.formatIndex = kSRecordItem;
  even.filters = {.swap = true, .offset = -0xFC0000, .splitWidth = 2, .splitIndex = 0};
  even.start = 0x0100;
  even.end = 0x7FFF;
  even.crc32 = 0x89ABCDEF;
  even.partial = true;
  even.note = "even bytes, D8–D15";
  BoardSocket font;
  font.label = "U7";
  font.romType = "2764";
  font.file = "font.bin";
  font.end = 0x1FFF;
  board.sockets = {even, font};
  return board;
}

TEST(BoardFileTest, TextWrittenForABoardReadsBackAsTheBoard) {
  const Board board = Sample();
  const BoardFileResult read = ParseBoardText(BoardFileText(board, "a comment"), "dir/b.romset");
  ASSERT_TRUE(read.board) << read.error;
  Board expected = board;
  expected.folder = "dir";
  EXPECT_EQ(*read.board, expected);
}

// The text leaves out format, end, crc32 and partial. The socket then gets end 0x3FFF, which is
// the last address of a 27128, and no format index. The offset is given as the integer -57344
// (-0xE000), while start is given as the text "0x10", so a number is accepted written either way.
TEST(BoardFileTest, DefaultsAreTheWholeChipByTheFilesName) {
  const BoardFileResult read = ParseBoardText(
      "name = \"b\"\n[[socket]]\nlabel = \"U1\"\ntype = \"27128\"\nfile = \"a.hex\"\n"
      "offset = -57344\nstart = \"0x10\"\n",
      "b.romset");
  ASSERT_TRUE(read.board) << read.error;
  const BoardSocket& socket = read.board->sockets.at(0);
  EXPECT_EQ(socket.formatIndex, std::nullopt);
  EXPECT_EQ(socket.filters, (AddressFilters{.offset = -0xE000}));
  EXPECT_EQ(socket.start, 0x10);
  EXPECT_EQ(socket.end, 0x3FFF);
  EXPECT_EQ(socket.crc32, std::nullopt);
  EXPECT_FALSE(socket.partial);
}

// Each expected error is compared only at its start. It is a line number, a column for a TOML
// syntax error ("1:8"), then the message. A problem with the whole socket (missing file, a range
// off the chip) names the socket's "[[socket]]" line, which is 2 here. A bad or unknown key names
// its own line, which is 6 after the three head lines and the two body lines. A repeated label
// names the second socket's header.
TEST(BoardFileTest, RefusesWhatItCannotUseNamingTheLine) {
  const std::string head = "name = \"b\"\n[[socket]]\nlabel = \"U1\"\n";
  const std::string body = "type = \"2764\"\nfile = \"a.bin\"\n";
  const struct {
    const char* name;
    std::string text;
    std::string error;  // after "b.romset:"
  } cases[] = {
      {"Syntax", "name = \n", "1:8: TOML として読めません"},
      {"NoName", "[[socket]]\nlabel = \"U1\"\n" + body, "1: 「name」がありません"},
      {"NoSockets", "name = \"b\"\n", "1: ソケットがありません"},
      {"UnknownKey", head + body + "ofset = 5\n", "6: 不明なキー「ofset」"},
      {"UnknownBoardKey", "nmae = \"b\"\n" + head + body, "1: 不明なキー「nmae」"},
      {"NoFile", head + "type = \"2764\"\n", "2: 「file」がありません"},
      {"UnknownType", head + "type = \"27512\"\nfile = \"a.bin\"\n",
       "4: 「type」の値が正しくありません（27256、27128、2764、2864 のいずれか）"},
      {"TypeNotText", head + "type = 2764\nfile = \"a.bin\"\n",
       "4: 「type」の値が正しくありません（文字列）"},
      {"Format", head + body + "format = \"elf\"\n", "6: 「format」の値が正しくありません"},
      {"Split", head + body + "split = \"3:0\"\n", "6: 「split」の値が正しくありません"},
      {"Offset", head + body + "offset = \"-0xE00G\"\n", "6: 「offset」の値が正しくありません"},
      {"Swap", head + body + "swap = \"yes\"\n",
       "6: 「swap」の値が正しくありません（true か false）"},
      {"Crc", head + body + "crc32 = 0x100000000\n", "6: 「crc32」の値が正しくありません"},
      {"EndPastTheChip", head + body + "end = 0x2000\n",
       "2: 範囲 0x0000～0x2000 が 2764 のアドレス 0x0000～0x1FFF に収まりません"},
      {"StartAboveEnd", head + body + "start = 0x100\nend = 0xFF\n", "2: 範囲 0x0100～0x00FF"},
      {"SameLabelTwice", head + body + "[[socket]]\nlabel = \"U1\"\n" + body,
       "6: ソケット「U1」が二つあります"},
  };
  // A case passes only when no board comes back and the error starts with the file's name and the
  // expected text. The case name labels any failure.
  for (const auto& c : cases) {
    const BoardFileResult read = ParseBoardText(c.text, "b.romset");
    EXPECT_FALSE(read.board) << c.name;
    EXPECT_TRUE(read.error.starts_with("b.romset:" + c.error)) << c.name << ": " << read.error;
  }
}

// ReadBoardFile takes the folder from the file's directory. SocketFilePath joins that folder with
// the socket's relative file, so "images/cpu.s28" resolves under the temporary directory. A file
// that does not exist gives its path followed by a message, not a parse error.
TEST(BoardFileTest, ReadsTheFileAndKeepsItsFolder) {
  test::TempDir dir;
  const std::string path = dir.Write("b.romset", BoardFileText(Sample(), ""));
  const BoardFileResult read = ReadBoardFile(path);
  ASSERT_TRUE(read.board) << read.error;
  EXPECT_EQ(read.board->folder, dir.path());
  EXPECT_EQ(SocketFilePath(*read.board, read.board->sockets[0]),
            (dir.path() / "images/cpu.s28").string());
  const BoardFileResult missing = ReadBoardFile(dir.File("absent.romset"));
  EXPECT_EQ(missing.error, dir.File("absent.romset") + ": ファイルが見つかりません");
}

// Labels asked as "U7", "U4" still come back as U4 first, in the board's order. An empty list
// selects every socket. One unknown label empties the whole result and is written to the out
// string. SocketTitle adds the note after the type only when the socket has one.
TEST(BoardFileTest, SocketsAreChosenByLabelInTheBoardsOrder) {
  const Board board = Sample();
  std::string unknown;
  const std::vector<std::string> both = {"U7", "U4"};
  const std::vector<const BoardSocket*> chosen = SelectSockets(board, both, unknown);
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[0]->label, "U4");
  EXPECT_EQ(SelectSockets(board, {}, unknown).size(), 2u);
  const std::vector<std::string> wrong = {"U4", "U9"};
  EXPECT_TRUE(SelectSockets(board, wrong, unknown).empty());
  EXPECT_EQ(unknown, "U9");
  EXPECT_EQ(SocketTitle(board.sockets[0]), "U4 (27256, even bytes, D8–D15)");
  EXPECT_EQ(SocketTitle(board.sockets[1]), "U7 (2764)");
}

}  // namespace
}  // namespace romwriter
