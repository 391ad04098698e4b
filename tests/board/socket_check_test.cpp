// A socket's image against the rules a file must pass before it is programmed, one case for
// each way it can fail.

#include "board/socket_check.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"

namespace romwriter {
namespace {

// Builds fixed bytes from i*3+1, so the CRC and sums computed here from Bytes(16) are those
// CheckSocket gets from small.bin.
std::string Bytes(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 3 + 1);
  return bytes;
}

struct Checked {
  SocketCheck check;
  std::vector<std::string> diagnostics;
};

// The board's folder is the temporary directory, so each socket's file name resolves there. The
// callback keeps each diagnostic's text and ignores its number.
Checked Check(const test::TempDir& dir, BoardSocket socket) {
  Board board;
  board.folder = dir.path();
  Checked checked;
  checked.check = CheckSocket(board, socket, [&](const std::string& text, std::uint64_t) {
    checked.diagnostics.push_back(text);
  });
  return checked;
}

// By default a socket is a 2764 over its whole range, 0x0000–0x1FFF.
BoardSocket Socket(std::string file, std::int32_t end = 0x1FFF) {
  BoardSocket socket;
  socket.label = "U1";
  socket.romType = "2764";
  socket.file = std::move(file);
  socket.end = end;
  return socket;
}

TEST(SocketCheckTest, EachRuleItsVerdictAndReason) {
  test::TempDir dir;
  dir.Write("small.bin", Bytes(16));
  dir.Write("large.bin", Bytes(0x3000));
  // The first and last records read; ":zz" is the single unreadable line, which the reason counts
  // as 1.
  dir.Write("bad.hex", ":0100000041BE\n:zz\n:00000001FF\n");
  // The one data record places a byte at 0x4000, above the 2764's last address. The Missed reason
  // reports that and suggests offset -0x4000 to bring it down.
  dir.Write("high.hex", ":01400000417E\n:00000001FF\n");
  const RangeChecksum small =
      ChecksumOf(std::span(reinterpret_cast<const std::uint8_t*>(Bytes(16).data()), 16));
  // large.bin holds 0x3000 bytes, so its data 0x0000–0x2FFF runs past end 0x0FFF. Alone that is
  // Outside; marked partial, the same socket is Ready.
  BoardSocket partial = Socket("large.bin", 0x0FFF);
  partial.partial = true;
  BoardSocket wrongCrc = Socket("small.bin", 0x000F);
  // Flipping the lowest bit guarantees a CRC that differs from the file's.
  wrongCrc.crc32 = small.crc32 ^ 1;
  BoardSocket rightCrc = Socket("small.bin", 0x000F);
  rightCrc.crc32 = small.crc32;
  const struct {
    const char* name;
    BoardSocket socket;
    SocketVerdict verdict;
    std::string reason;  // what it begins with
    std::optional<bool> crcMatches;
  } cases[] = {
      {"Ready", Socket("small.bin"), SocketVerdict::Ready, "", std::nullopt},
      {"Unreadable", Socket("absent.bin"), SocketVerdict::Unreadable, "ファイルが見つかりません",
       std::nullopt},
      {"BadLines", Socket("bad.hex"), SocketVerdict::BadLines, "読めない行が 1 行あります",
       std::nullopt},
      {"Missed", Socket("high.hex"), SocketVerdict::Missed,
       "範囲 0x0000～0x1FFF にファイルのデータがありません（データは 0x4000～0x4000）。"
       "オフセット -0x4000",
       std::nullopt},
      {"Outside", Socket("large.bin", 0x0FFF), SocketVerdict::Outside,
       "ファイルのデータ 0x0000～0x2FFF のうち", std::nullopt},
      {"OutsideExpected", partial, SocketVerdict::Ready, "", std::nullopt},
      {"CrcDiffers", wrongCrc, SocketVerdict::CrcDiffers, "CRC-32 が", false},
      {"CrcMatches", rightCrc, SocketVerdict::Ready, "", true},
  };
  // starts_with("") is true for any reason, so the empty-check also requires that a verdict with
  // no expected reason has an empty one. crcMatches stays unset unless the socket gives a crc32.
  for (const auto& c : cases) {
    const Checked checked = Check(dir, c.socket);
    EXPECT_EQ(checked.check.verdict, c.verdict) << c.name;
    EXPECT_TRUE(checked.check.reason.starts_with(c.reason))
        << c.name << ": " << checked.check.reason;
    EXPECT_EQ(checked.check.reason.empty(), c.reason.empty()) << c.name;
    EXPECT_EQ(checked.check.crcMatches, c.crcMatches) << c.name;
  }
  // The bad line is reported once through the callback. Sums are filled in for a Ready check as
  // well.
  EXPECT_EQ(Check(dir, Socket("bad.hex")).diagnostics.size(), 1u);
  EXPECT_EQ(Check(dir, rightCrc).check.sums.sum16, small.sum16);
}

// Only the range is shown when nothing else is set. Otherwise split width:index, the signed hex
// offset and swap follow, in that order.
TEST(SocketCheckTest, PlacementNamesWhatChangesTheAddresses) {
  BoardSocket socket = Socket("a.bin");
  EXPECT_EQ(PlacementText(socket), "0x0000-0x1FFF");
  socket.start = 0x100;
  socket.filters = {.swap = true, .offset = -0xE000, .splitWidth = 2, .splitIndex = 1};
  EXPECT_EQ(PlacementText(socket), "0x0100-0x1FFF split 2:1 offset -0xE000 swap");
}

}  // namespace
}  // namespace romwriter
