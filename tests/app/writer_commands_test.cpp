// Runs the real romwriter-cli writer commands against a virtual writer on a pseudo-terminal
// and checks their exit statuses, their files and what the writer saw.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "command_runner.h"
#include "image/image_buffer.h"
#include "platform/unique_fd.h"
#include "virtualwriter/virtual_writer.h"
#include "writer_cli_fixture.h"

namespace romwriter {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using WriterCommandsTest = WriterCliTest;

std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + 1);
  return bytes;
}

TEST_F(WriterCommandsTest, ProgramThenDownloadGivesTheImageBack) {
  std::vector<std::uint8_t> image = Pattern(0x8001);
  const std::string in = WriteFile("in.bin", image);
  const CliRun programmed = Cli({"program", in});
  EXPECT_EQ(programmed.status, 0) << programmed.errors;
  EXPECT_NE(programmed.errors.find("ROM書き込み完了"), std::string::npos);

  const std::string out = (dir / "out.bin").string();
  const CliRun read = Cli({"download", out});
  EXPECT_EQ(read.status, 0) << read.errors;
  std::ifstream file(out, std::ios::binary);
  std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(file), {}};
  image.resize(0x8000);  // the chip's bytes, not the image buffer's spare one
  EXPECT_EQ(saved, image);
}

TEST_F(WriterCommandsTest, ExitStatusesFollowTheOutcome) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    WriterFaults faults;
    int status;
  };
  WriterFaults notBlank;
  notBlank.resultWord = 1;
  WriterFaults offByOne;
  offByOne.checksumOffByOne = true;
  const std::vector<Row> rows = {
      {"blank", {"blank-check"}, {}, 0},
      {"not blank", {"blank-check"}, notBlank, 1},
      {"compare differs", {"compare", "--type", "2764"}, notBlank, 1},
      {"read into writer", {"read-into-writer", "--start", "0x100", "--end", "511"}, {}, 0},
      {"not blank, no terminal to ask", {"program-from-writer"}, notBlank, 1},
      {"not blank, --no", {"program-from-writer", "--no"}, notBlank, 1},
      {"not blank, --yes", {"program-from-writer", "--yes", "--type", "2864"}, notBlank, 0},
      {"checksum differs", {"download", (dir / "d.bin").string(), "--end", "15"}, offByOne, 1},
      {"unknown type", {"blank-check", "--type", "2716"}, {}, 2},
      {"end beyond the chip", {"blank-check", "--type", "2764", "--end", "8192"}, {}, 2},
      {"start above end", {"blank-check", "--start", "10", "--end", "9"}, {}, 2},
      {"both answers", {"program-from-writer", "--yes", "--no"}, {}, 2},
      {"short query", {"blank-check", "--id-query", "TEVO?\\r\\n"}, {}, 2},
      {"bad escape", {"blank-check", "--id-answer", "TEVO-ROM WRITER V1.0\\q"}, {}, 2},
      {"missing file", {"upload", (dir / "none.hex").string()}, {}, 1},
  };
  for (const Row& row : rows) {
    writer->setFaults(row.faults);
    const CliRun run = Cli(row.args);
    EXPECT_EQ(run.status, row.status) << row.name << '\n' << run.errors;
  }
  EXPECT_FALSE(fs::exists(dir / "d.bin")) << "a failed download saves nothing";
}

TEST_F(WriterCommandsTest, NoPortOrNoWriterIsExitThree) {
  EXPECT_EQ(Cli({"blank-check"}, false).status, 2);
  const CliRun missing = Cli({"compare", "--port", "/dev/romwriter-test-no-such-port"}, false);
  EXPECT_EQ(missing.status, 3);
  EXPECT_NE(missing.errors.find("通信回線が開けません。\n/dev/romwriter-test-no-such-port を開けま"
                                "せん: そのようなファイルやディレクトリはありません"),
            std::string::npos)
      << missing.errors;
  // The writer speaks other identification values than the ones asked for.
  const CliRun other = Cli({"blank-check", "--id-answer", "OTHER-ROM WRITER V2.0"});
  EXPECT_EQ(other.status, 3) << other.errors;
  EXPECT_NE(other.errors.find("接続失敗"), std::string::npos);
}

// Another program holds the port: the message says so, with the port's name.
TEST_F(WriterCommandsTest, ABusyPortSaysSo) {
  const UniqueFd holder(::open(writer->slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  ASSERT_TRUE(holder);
  ASSERT_EQ(::flock(holder.get(), LOCK_EX | LOCK_NB), 0);
  const CliRun busy = Cli({"blank-check"});
  EXPECT_EQ(busy.status, 3);
  EXPECT_NE(busy.errors.find("通信回線が開けません。\n" + writer->slavePath() +
                             " は他のプログラムが使用中です"),
            std::string::npos)
      << busy.errors;
}

TEST_F(WriterCommandsTest, UploadSendsTheFileInItsFormat) {
  const std::string record = ":02001000ABCD76\n:00000001FF\n";
  const std::string hex = WriteFile("in.hex", {record.begin(), record.end()});
  const CliRun run = Cli({"upload", hex, "--start", "0x10", "--end", "0x11"});
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::vector<std::uint8_t> memory = writer->memory();
  EXPECT_EQ(memory[0x10], 0xAB);
  EXPECT_EQ(memory[0x11], 0xCD);
  EXPECT_EQ(writer->headers().front(), (HeaderFields{0x33, 0x10, 2}));
}

// A file with a line that is no record, with records left unread after its end record (two
// files joined with cat) or with an address given two values: its diagnostics are printed, and
// nothing goes to the writer unless the user says to send it all the same.
TEST_F(WriterCommandsTest, BadLinesStopTheTransferUnlessIgnored) {
  const struct {
    std::string text;
    std::string diagnostic;
    std::uint8_t sent;  // at 0x10, when sent all the same
  } cases[] = {
      {":02001000ABCD76\n:00000001FF\n:02001000ABCD76\n:00000001FF\n",
       "終了レコード以降の未読行:2<2行>", 0xAB},
      {":02001000ABCD76\nnot a record\n:00000001FF\n", "スキップ行:2<not a record>", 0xAB},
      {":02001000ABCD76\n:01001000AA45\n:00000001FF\n", "アドレス重複行:2<0x0010>", 0xAA},
  };
  for (const auto& c : cases) {
    const std::string hex = WriteFile("bad.hex", {c.text.begin(), c.text.end()});
    for (const char* command : {"program", "upload"}) {
      const CliRun stopped = Cli({command, hex, "--start", "0x10", "--end", "0x11"});
      EXPECT_EQ(stopped.status, 1) << command << '\n' << stopped.errors;
      EXPECT_NE(stopped.errors.find(c.diagnostic), std::string::npos) << stopped.errors;
      EXPECT_NE(stopped.errors.find("異常行が 1 行あるため転送しません"), std::string::npos);
      EXPECT_TRUE(writer->received().empty()) << command;
    }
    const CliRun sent =
        Cli({"upload", hex, "--start", "0x10", "--end", "0x11", "--ignore-bad-lines"});
    EXPECT_EQ(sent.status, 0) << sent.errors;
    EXPECT_EQ(writer->memory()[0x10], c.sent);
  }
}

// A raw image whose first bytes read ":10" (the Z80's LD A,(nn) is 3A) is sent as it is, as
// convert writes it: only a first line that is a record throughout makes a file text.
TEST_F(WriterCommandsTest, ABinaryThatBeginsLikeARecordIsSentRaw) {
  const std::vector<std::uint8_t> z80 = {':', '1', '0', 0x01, 0xC3, 0x10, 0x7F, '\r', '\n', 0x00};
  const std::string bin = WriteFile("z80.bin", z80);
  const CliRun run = Cli({"upload", bin, "--type", "2764", "--end", "9"});
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::vector<std::uint8_t> memory = writer->memory();
  EXPECT_EQ(std::vector<std::uint8_t>(memory.begin(), memory.begin() + 10), z80);
}

// An S3 record of `bytes` at `address`, as a 68000 or 6502 toolchain writes one.
std::string S3Line(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> fields = {static_cast<std::uint8_t>(bytes.size() + 5)};
  for (int shift = 24; shift >= 0; shift -= 8) fields.push_back((address >> shift) & 0xFF);
  fields.insert(fields.end(), bytes.begin(), bytes.end());
  std::uint32_t sum = 0;
  std::string line = "S3";
  char pair[3];
  for (std::uint8_t field : fields) {
    std::snprintf(pair, sizeof pair, "%02X", field);
    line += pair;
    sum += field;
  }
  std::snprintf(pair, sizeof pair, "%02X", ~sum & 0xFF);
  return line + pair + "\n";
}

// A file that gives no byte in the range, or bytes outside it, sends nothing unless told: a
// blank chip must never be called programmed, and no byte is cut off without a word.
TEST_F(WriterCommandsTest, FilesThatMissOrOverrunTheRangeSendNothingUnlessTold) {
  const std::vector<std::uint8_t> data = Pattern(32);
  const std::string atCpuAddress = S3Line(0xE000, data);
  const std::string missed = WriteFile("missed.s", {atCpuAddress.begin(), atCpuAddress.end()});
  const std::string atZero = S3Line(0, data);
  const std::string overrun = WriteFile("overrun.s", {atZero.begin(), atZero.end()});
  const std::string missedText =
      "範囲 0x0000～0x000F にファイルのデータがありません（データは 0xE000～0xE01F）。"
      "オフセット -0xE000 で範囲の先頭から読み込めます。転送しません（--offset -0xE000）。";
  const std::string overrunText =
      "ファイルのデータ 0x0000～0x001F のうち 16 バイトが範囲 0x0000～0x000F の外にあり、"
      "転送されません。何も転送しません（--partial で範囲を転送します）。";
  const std::vector<std::string> range = {"--type", "2864", "--end", "0xF"};
  const struct {
    std::vector<std::string> args;
    int status;
    std::string said;
    std::size_t sent;  // data bytes the writer's memory received
  } cases[] = {
      {{"program", missed}, 1, missedText, 0},
      {{"upload", missed}, 1, missedText, 0},
      {{"verify", missed}, 1, missedText, 0},
      {{"upload", missed, "--offset", "-0xE000", "--partial"}, 0, "範囲外 16", 16},
      {{"upload", overrun}, 1, overrunText, 0},
      {{"verify", overrun}, 1, overrunText, 0},
      {{"upload", overrun, "--partial"}, 0, "範囲を転送します（--partial）。", 16},
      {{"upload", missed, "--offset=-0xE000", "--split", "2:1"}, 0, "範囲外 0", 16},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), range.begin(), range.end());
    writer->setMemory(std::vector<std::uint8_t>(0x8000, 0xFF));
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, c.status) << args[0] << ' ' << args.back() << '\n' << run.errors;
    EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
    const std::vector<std::uint8_t> memory = writer->memory();
    EXPECT_EQ(std::count(memory.begin(), memory.begin() + 16, 0xFF), 16 - c.sent) << args[1];
  }
}

// A record that fails its checksum places no byte: sent all the same, its addresses go out
// erased, not as whatever the damaged line held.
TEST_F(WriterCommandsTest, ALineThatFailsItsChecksumSendsNoneOfItsBytes) {
  const std::string text = ":020010001234A8\n:02001200ABCD75\n:00000001FF\n";
  const std::string hex = WriteFile("damaged.hex", {text.begin(), text.end()});
  writer->setMemory(std::vector<std::uint8_t>(0x8000, 0x00));
  const CliRun run = Cli({"upload", hex, "--start", "0x10", "--end", "0x13", "--ignore-bad-lines"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find("チェックサム不一致:2<:02001200ABCD75>"), std::string::npos);
  const std::vector<std::uint8_t> memory = writer->memory();
  EXPECT_EQ(std::vector<std::uint8_t>(memory.begin() + 0x10, memory.begin() + 0x14),
            (std::vector<std::uint8_t>{0x12, 0x34, 0xFF, 0xFF}));
}

// A checksum that never comes is a receive error: exit status 1 and no mismatch of made-up
// numbers.
TEST_F(WriterCommandsTest, MissingChecksumIsAReceiveError) {
  WriterFaults faults;
  faults.noChecksum = true;
  writer->setFaults(faults);
  const CliRun run = Cli({"download", (dir / "d.bin").string(), "--end", "15"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("受信エラー\nライターからチェックサムを受信できませんでした。"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(run.errors.find("チェックサムが一致しません"), std::string::npos) << run.errors;
}

// Ctrl-C, SIGTERM or a hang-up in the middle of a download: the tool ends with the shell's
// status for the signal, having closed the port as on any way out (exclusive mode off, the
// line's settings as it found them) and saved nothing.
class InterruptedCommandTest : public WriterCommandsTest,
                               public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    WriterCommandsTest::SetUp();
    VirtualWriterOptions options;
    options.pacing = LinePacing::Replies;
    VirtualWriter::Created paced = VirtualWriter::OnPseudoTerminal(options);
    ASSERT_TRUE(paced.writer) << paced.error;
    writer = std::move(paced.writer);
    writer->start();
  }

  // Starts a download of `range` through `launcher` (a shell's words before the command, or
  // none) and returns once it runs: the identification answer and a few hundred bytes of the
  // chip have gone.
  void StartDownload(test::BackgroundCommand& cli, std::vector<std::string> launcher = {},
                     const std::vector<std::string>& range = {}) {
    launcher.insert(launcher.end(), {ROMWRITER_CLI, "download", (dir / "out.bin").string(),
                                     "--port", writer->slavePath()});
    launcher.insert(launcher.end(), range.begin(), range.end());
    ASSERT_TRUE(cli.start(launcher));
    ASSERT_TRUE(writer->waitForBytes(TraceDirection::Sent, 21 + 300, 10s));
  }
};

TEST_P(InterruptedCommandTest, ClosesThePortAndSavesNothing) {
  const int signal = GetParam();
  const UniqueFd line(::open(writer->slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  ASSERT_TRUE(line);
  termios found{};
  ASSERT_EQ(tcgetattr(line.get(), &found), 0);
  cfsetspeed(&found, B38400);
  found.c_oflag |= OPOST | ONLCR;
  found.c_lflag |= ICANON | ECHO;
  ASSERT_EQ(tcsetattr(line.get(), TCSANOW, &found), 0);
  ASSERT_EQ(tcgetattr(line.get(), &found), 0);

  test::BackgroundCommand cli;
  StartDownload(cli);
  EXPECT_EQ(cli.stop(signal), 128 + signal);

  int exclusive = -1;
  EXPECT_EQ(::ioctl(line.get(), TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0) << "the port was left in exclusive mode";
  termios left{};
  ASSERT_EQ(tcgetattr(line.get(), &left), 0);
  EXPECT_EQ(left.c_oflag, found.c_oflag);
  EXPECT_EQ(left.c_lflag, found.c_lflag);
  EXPECT_EQ(left.c_cflag, found.c_cflag);
  EXPECT_EQ(cfgetospeed(&left), static_cast<speed_t>(B38400));
  EXPECT_TRUE(fs::is_empty(dir)) << "an interrupted download saves nothing";
}

// The operation runs on a thread of its own while the main thread waits for it: Ctrl-C must
// still reach the question that waits on the terminal and end it, not leave it waiting.
TEST_F(WriterCommandsTest, CtrlCEndsAQuestionOnTheTerminal) {
  writer->fillChip(0x00);
  test::BackgroundCommand cli;
  ASSERT_TRUE(cli.startOnTerminal(
      {ROMWRITER_CLI, "program-from-writer", "--type", "2764", "--port", writer->slavePath()}));
  ASSERT_NE(cli.readUntil("[y/N] ", 10s), "");
  // A signal that came before the read began would find nothing to end.
  ASSERT_TRUE(cli.waitUntilReadingInput(10s));
  EXPECT_EQ(cli.stopWithin(SIGINT, 10s), 128 + SIGINT);
  EXPECT_EQ(writer->headers().size(), 1u);  // the blank check only: nothing programmed
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedCommandTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP), [](const auto& info) {
                           return "SIG" + std::string(sigabbrev_np(info.param));
                         });

// A command killed outright cannot tidy up; the writer frees the line it leaves (exclusive
// mode, unread bytes) for the next command.
TEST_F(InterruptedCommandTest, KilledCommandLeavesThePortFree) {
  test::BackgroundCommand cli;
  StartDownload(cli);
  EXPECT_EQ(cli.stop(SIGKILL), 128 + SIGKILL);
  ASSERT_TRUE(writer->waitForLinesFreed(1, 10s));
  // Asked directly: root opens an exclusive terminal all the same.
  const UniqueFd line(::open(writer->slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  int exclusive = -1;
  EXPECT_EQ(::ioctl(line.get(), TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  const CliRun next = Cli({"blank-check"});
  EXPECT_EQ(next.status, 0) << next.errors;
}

// A program that sent the identification query and went away before the answer: its query is
// not answered to the next program.
TEST_F(WriterCommandsTest, StrayQueryOfAProgramGoneIsDropped) {
  {
    const UniqueFd port(::open(writer->slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(port);
    constexpr std::string_view kQuery = "TEVO-ROM WRITER?\r\n";
    ASSERT_EQ(::write(port.get(), kQuery.data(), kQuery.size()),
              static_cast<ssize_t>(kQuery.size()));
  }
  ASSERT_TRUE(writer->waitForLinesFreed(1, 10s));
  const CliRun next = Cli({"blank-check"});
  EXPECT_EQ(next.status, 0) << next.errors;
}

// A job that a script put in the background starts with Ctrl-C ignored: the terminal's
// Ctrl-C is not meant for it, and the download runs to its end.
TEST_F(InterruptedCommandTest, SigintIgnoredAtStartStaysIgnored) {
  test::BackgroundCommand cli;
  StartDownload(cli, {"/bin/sh", "-c", "trap '' INT; exec \"$@\"", "sh"}, {"--end", "0x7FF"});
  cli.signal(SIGINT);
  EXPECT_EQ(cli.wait(), 0);
  EXPECT_EQ(fs::file_size(dir / "out.bin"), 0x800u);
}

}  // namespace
}  // namespace romwriter
