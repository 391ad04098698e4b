// Runs the real romwriter-cli binary: exit statuses, standard error and the written file.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command_runner.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kCli = ROMWRITER_CLI;
const std::string kData = ROMWRITER_IMAGE_TEST_DATA;

using romwriter::test::CommandResult;
using romwriter::test::ReadBytes;

class ConvertCommandTest : public testing::Test {
 protected:
  CommandResult Convert(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{kCli, "convert"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return romwriter::test::RunCommand(argv);
  }

  std::string Path(const std::string& name) const { return dir_.File(name); }

  romwriter::test::TempDir dir_;
};

// A record's bytes beyond 32 bits of address are one line with their count; the load's summary
// comes after the diagnostics, and a file with bad lines is refused as program refuses it.
TEST_F(ConvertCommandTest, CountsRepeatedDiagnosticsAndRefusesBadLines) {
  const std::string above = Path("above.s37");
  std::ofstream(above) << "S308FFFFFFFFAABBCCCA\nS1050000AABB95\n";
  const std::string out = Path("out.bin");
  const CommandResult refused = Convert({above, out});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "アドレスオーバー行:1<4294967296> ×2\n" + above +
                             ": モトローラＳ: 3バイト 0x0000～0xFFFFFFFF 範囲外 1 異常行 1\n" +
                             above +
                             ": 1 bad line(s); refused (--ignore-bad-lines takes it all the same)\n");
  EXPECT_FALSE(fs::exists(out));

  const CommandResult taken = Convert({"--ignore-bad-lines", "--partial", above, out});
  EXPECT_EQ(taken.status, 0) << taken.err;
  EXPECT_EQ(ReadBytes(out).substr(0, 3), "\xAA\xBB\xFF");
}

TEST_F(ConvertCommandTest, ConvertsToTheRawImageWithDiagnosticsOnStandardError) {
  const std::string out = Path("out.bin");
  const CommandResult run = Convert({"--partial", kData + "/objcopy_7f80.hex", out});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(
      run.err,
      kData + "/objcopy_7f80.hex: インテルＨＥＸ: 300バイト 0x7F80～0x80AB 範囲外 172 異常行 0\n");
  const std::string image = ReadBytes(out);
  ASSERT_EQ(image.size(), 0x8001u);
  const std::string sample = ReadBytes(kData + "/sample.bin");
  EXPECT_EQ(image.substr(0x7F80, 0x80), sample.substr(0, 0x80));
  EXPECT_EQ(image.substr(0, 0x7F80), std::string(0x7F80, '\xFF'));
  EXPECT_EQ(image.back(), '\xFF');
}

TEST_F(ConvertCommandTest, FormatOptionOverridesTheExtension) {
  const std::string in = Path("records.txt");
  std::ofstream(in) << "S1050000AABB95\nS1050002CCDD4F\n";
  const std::string out = Path("out.bin");
  EXPECT_EQ(Convert({"--format", "srec", in, out}).status, 0);
  EXPECT_EQ(ReadBytes(out).substr(0, 5), "\xAA\xBB\xCC\xDD\xFF");
  EXPECT_EQ(Convert({"--format=raw", in, out}).status, 0);
  EXPECT_EQ(ReadBytes(out).substr(0, 5), "S1050");
}

TEST_F(ConvertCommandTest, IoFailuresGiveTheErrorBoxTextAndAFailingStatus) {
  CommandResult run = Convert({Path("absent.hex"), Path("out.bin")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("ファイルが見つかりません."), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(Path("out.bin")));

  run = Convert({kData + "/srec_cat_0100.s19", Path("no-folder/out.bin")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("不正なファイル名です."), std::string::npos) << run.err;

  run = Convert({"", Path("out.bin")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "ファイル名が指定されていません。\n");

  // A pipe or a device would keep the conversion waiting or reading for ever.
  run = Convert({"--format", "ihex", "/dev/zero", Path("out.bin")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "romwriter-cli convert: /dev/zero: 通常のファイルではありません.\n");
  EXPECT_FALSE(fs::exists(Path("out.bin")));
}

// A crafted file name or line must not reach the terminal as control sequences: here, set
// the window title, clear the screen, a line break, a C1 CSI (U+009B) and a byte that is not
// UTF-8. Japanese passes as it is.
TEST_F(ConvertCommandTest, ControlBytesInNamesAndLinesAreEscaped) {
  const std::string in = Path("\x1B]0;owned\x07\n\xFFイメージ.hex");
  std::ofstream(in) << ":\x1B[2J\n:\xC2\x9B"
                       "2J\n:0100000011EE\n";
  const CommandResult run =
      Convert({"--ignore-bad-lines", in, Path("no-folder/\x1B[2J.bin")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "異常行:1<:\\x1B[2J>\n異常行:2<:\\xC2\\x9B2J>\n" +
                         Path("\\x1B]0;owned\\x07\\x0A\\xFFイメージ.hex") +
                         ": インテルＨＥＸ: 1バイト 0x0000～0x0000 範囲外 0 異常行 2\n"
                         "romwriter-cli convert: " +
                         Path("no-folder/\\x1B[2J.bin") + ": 不正なファイル名です.\n");

  const CommandResult missing = Convert({in + ".absent", Path("out.bin")});
  EXPECT_NE(missing.err.find("\\x1B]0;owned\\x07\\x0A\\xFFイメージ.hex.absent: "),
            std::string::npos)
      << missing.err;
}

// Standard output takes the image as a device would: a pipe gets it, a file opened for
// appending keeps what it held.
TEST_F(ConvertCommandTest, StandardOutputIsWrittenInPlace) {
  const std::string in = kData + "/srec_cat_0100.s19";
  const CommandResult piped = Convert({in, "/dev/stdout"});
  EXPECT_EQ(piped.status, 0) << piped.err;
  const std::string raw = Path("raw.bin");
  ASSERT_EQ(Convert({in, raw}).status, 0);
  EXPECT_EQ(piped.out, ReadBytes(raw));

  const std::string log = dir_.Write("log.bin", "earlier");
  const CommandResult appended = romwriter::test::RunCommand(
      {"/bin/sh", "-c", "exec \"$0\" convert \"$1\" /dev/stdout >> \"$2\"", kCli, in, log});
  EXPECT_EQ(appended.status, 0) << appended.err;
  EXPECT_EQ(ReadBytes(log), "earlier" + ReadBytes(raw));
}

// Ctrl-C, SIGTERM or a hang-up during the save: the old OUTPUT stays as it was, the
// temporary file goes, and the status is the shell's for the signal.
TEST_F(ConvertCommandTest, SignalDuringTheSaveLeavesNoTemporaryFile) {
  const std::string out = dir_.Write("out.bin", "old");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const CommandResult run = romwriter::test::RunCommand(
        {kCli, "convert", kData + "/srec_cat_0100.s19", out},
        {.environment = {std::string("LD_PRELOAD=") + SIGNAL_ON_FSYNC,
                         "ROMWRITER_TEST_SIGNAL_ON_FSYNC=" + std::to_string(signal),
                         // The sanitizers' runtime wants to come first; the shim does not care.
                         "ASAN_OPTIONS=verify_asan_link_order=0"}});
    EXPECT_EQ(run.status, 128 + signal) << run.err;
    EXPECT_EQ(ReadBytes(out), "old") << signal;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1)
        << signal;
  }
}

TEST_F(ConvertCommandTest, UsageErrors) {
  EXPECT_EQ(Convert({"only-one-operand"}).status, 2);
  EXPECT_EQ(Convert({"--format", "elf", "a.hex", "b.bin"}).status, 2);
  EXPECT_EQ(Convert({"--frobnicate", "a.hex", "b.bin"}).status, 2);
  EXPECT_EQ(Convert({"--help"}).status, 0);
  for (const std::vector<std::string>& badOutput : std::vector<std::vector<std::string>>{
           {"--to", "elf"},
           {"--start", "0x8001"},
           {"--to", "ihex", "--start", "0x8001"},
           {"--to", "srec", "--start", "0x20", "--end", "0x1F"},
           {"--to", "ihex", "--end", "-1"},
       }) {
    std::vector<std::string> arguments = badOutput;
    arguments.insert(arguments.end(), {kData + "/sample.bin", Path("out")});
    EXPECT_EQ(Convert(arguments).status, 2) << badOutput.front() << ' ' << badOutput[1];
  }
}

// A range written as records and converted back to a raw image gives the same bytes there,
// and erased bytes everywhere else.
TEST_F(ConvertCommandTest, WritesARangeAsRecordsThatConvertBack) {
  const std::string sample = ReadBytes(kData + "/sample.bin");
  for (const char* to : {"ihex", "srec"}) {
    const std::string records = Path(std::string("range.") + to);
    ASSERT_EQ(Convert({"--format", "raw", "--to", to, "--start", "0x10", "--end", "0x2F",
                       "--partial", kData + "/sample.bin", records})
                  .status,
              0);
    const std::string back = Path(std::string("back-") + to + ".bin");
    ASSERT_EQ(Convert({"--format", to, records, back}).status, 0) << to;
    const std::string image = ReadBytes(back);
    EXPECT_EQ(image.substr(0x10, 0x20), sample.substr(0x10, 0x20)) << to;
    EXPECT_EQ(image.substr(0, 0x10), std::string(0x10, '\xFF')) << to;
    EXPECT_EQ(image.substr(0x30, 0x10), std::string(0x10, '\xFF')) << to;
  }
}

// An S-record file of `bytes` from `address` on, 32 bytes a record.
std::string SRecords(std::uint32_t address, const std::string& bytes) {
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); at += 32) {
    const std::string data = bytes.substr(at, 32);
    const std::uint32_t first = address + static_cast<std::uint32_t>(at);
    std::string fields = {static_cast<char>(data.size() + 5), static_cast<char>(first >> 24),
                          static_cast<char>(first >> 16), static_cast<char>(first >> 8),
                          static_cast<char>(first)};
    fields += data;
    unsigned sum = 0;
    text += "S3";
    char pair[3];
    for (char field : fields) {
      std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(field));
      text += pair;
      sum += static_cast<unsigned char>(field);
    }
    std::snprintf(pair, sizeof pair, "%02X", ~sum & 0xFF);
    text += std::string(pair) + "\n";
  }
  return text;
}

std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 13 + 5);
  return bytes;
}

// convert refuses what program refuses to send, naming the same fix, and the named fix writes
// the bytes: a ROM linked at 0xF000 (whose chip window at 0x8000 differs from its start), a
// 64 KiB file of which only half fits, and a range written raw.
TEST_F(ConvertCommandTest, RefusesAsProgramDoesAndTheNamedFixWrites) {
  const std::string monitor = Bytes(0x1000);
  const std::string high = dir_.Write("monitor.s37", SRecords(0xF000, monitor));
  const std::string whole = dir_.Write("whole.s37", SRecords(0, Bytes(0x10000)));
  const std::string out = Path("out.bin");
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string said;  // the last line on standard error, when refused
    std::size_t size;  // OUTPUT's, when written
    std::size_t at;    // where in OUTPUT the bytes are
    std::string written;
  } cases[] = {
      {{high},
       1,
       high + ": 範囲 0x0000～0x7FFF にファイルのデータがありません（データは 0xF000～0xFFFF）。"
              "オフセット -0x8000 でチップの窓 0x8000～0xFFFF が読み込めます（オフセット -0xF000 "
              "ならデータの先頭が範囲の先頭に来ます）。 Refused (--offset -0x8000).",
       0,
       0,
       ""},
      {{"--offset", "-0x8000", high}, 0, "", 0x8001, 0x7000, monitor},
      {{"--to", "raw", "--start", "0", "--end", "0x0FFF", high},
       1,
       high + ": 範囲 0x0000～0x0FFF にファイルのデータがありません（データは 0xF000～0xFFFF）。"
              "オフセット -0xF000 で範囲の先頭から読み込めます。 Refused (--offset -0xF000).",
       0,
       0,
       ""},
      {{"--offset", "-0xF000", "--to", "raw", "--start", "0", "--end", "0x0FFF", high},
       0,
       "",
       0x1000,
       0,
       monitor},
      {{whole},
       1,
       whole + ": ファイルのデータ 0x0000～0xFFFF のうち 32768 バイトが範囲 0x0000～0x7FFF "
               "の外にあり、転送されません。 Refused (--partial takes the range).",
       0,
       0,
       ""},
      {{"--partial", whole}, 0, "", 0x8001, 0, Bytes(0x8000)},
  };
  for (const auto& c : cases) {
    fs::remove(out);
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back(out);
    const CommandResult run = Convert(arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status != 0) {
      EXPECT_TRUE(run.err.ends_with(c.said + "\n")) << run.err;
      EXPECT_FALSE(fs::exists(out)) << c.arguments[0];
      continue;
    }
    const std::string image = ReadBytes(out);
    EXPECT_EQ(image.size(), c.size) << c.arguments[0];
    EXPECT_EQ(image.substr(c.at, c.written.size()), c.written) << c.arguments[0];
  }
}

// A raw image may begin with ":10" (the Z80's LD A,(nn) is 3A): unless its first line is a
// record throughout, it converts as the raw image it is, as program sends it.
TEST_F(ConvertCommandTest, ABinaryThatBeginsLikeARecordStaysRaw) {
  const std::string z80 = std::string(":10\x01\xC3\x10\x7F\r\n", 9) + Bytes(100);
  const std::string in = dir_.Write("z80.bin", z80);
  const CommandResult run = Convert({in, Path("out.bin")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find(": バイナリ: "), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(Path("out.bin")).substr(0, z80.size()), z80);
}

// Ctrl-C, SIGTERM or a hang-up that comes while the file is read ends the read and the
// command with the shell's status for the signal: nothing of the load is reported or written.
TEST_F(ConvertCommandTest, ASignalDuringTheLoadEndsTheCommand) {
  const std::string in = fs::canonical(dir_.Write("in.hex", ":0100000011EE\n")).string();
  for (const std::string command : {"convert", "checksum"}) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      std::vector<std::string> argv = {kCli, command, in};
      if (command == "convert") argv.push_back(Path("out.bin"));
      const CommandResult run = romwriter::test::RunCommand(
          argv, {.environment = {std::string("LD_PRELOAD=") + SIGNAL_ON_READ,
                                 "ROMWRITER_TEST_SIGNAL_ON_READ_OF=" + in,
                                 "ROMWRITER_TEST_SIGNAL=" + std::to_string(signal),
                                 "ASAN_OPTIONS=verify_asan_link_order=0"}});
      EXPECT_EQ(run.status, 128 + signal) << command << ' ' << run.err;
      EXPECT_EQ(run.err, "romwriter-cli " + command + ": interrupted\n") << signal;
      EXPECT_EQ(run.out, "") << command;
      EXPECT_FALSE(fs::exists(Path("out.bin"))) << signal;
    }
  }
}

}  // namespace
