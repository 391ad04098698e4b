// Runs the real romwriter-cli binary: exit statuses, standard error and the written file.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command_runner.h"
#include "image/read_bound.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kCli = ROMWRITER_CLI;
const std::string kData = ROMWRITER_IMAGE_TEST_DATA;

using romwriter::test::CommandResult;
using romwriter::test::ReadBytes;

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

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

// A record's bytes beyond 32 bits of address are one line with their count; an endless device
// ends. The load's summary comes last.
TEST_F(ConvertCommandTest, CountsRepeatedDiagnosticsAndEndsOnAnEndlessDevice) {
  const std::string above = Path("above.s37");
  std::ofstream(above) << "S308FFFFFFFFAABBCCCA\n";
  const struct {
    std::vector<std::string> operands;
    std::string err;
  } cases[] = {
      {{above},
       "アドレスオーバー行:1<4294967296> ×2\n" + above +
           ": モトローラＳ: 1バイト 0xFFFFFFFF～0xFFFFFFFF 範囲外 1 異常行 1\n"},
      {{"--format", "ihex", "/dev/zero"},
       "長すぎる行:1<" + Repeated("\\x00", 32) + "…>\n" + romwriter::ReadBoundText() +
           "\n/dev/zero: インテルＨＥＸ: 0バイト 範囲外 0 異常行 2\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.operands;
    arguments.push_back(Path("out.bin"));
    const CommandResult run = Convert(arguments);
    EXPECT_EQ(run.status, 0) << c.operands.back();
    EXPECT_TRUE(run.err == c.err) << c.operands.back() << ": " << run.err.size() << " bytes";
    EXPECT_EQ(ReadBytes(Path("out.bin")), std::string(0x8001, '\xFF')) << c.operands.back();
  }
}

TEST_F(ConvertCommandTest, ConvertsToTheRawImageWithDiagnosticsOnStandardError) {
  const std::string out = Path("out.bin");
  const CommandResult run = Convert({kData + "/objcopy_7f80.hex", out});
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
}

// A crafted file name or line must not reach the terminal as control sequences: here, set
// the window title, clear the screen, a line break, a C1 CSI (U+009B) and a byte that is not
// UTF-8. Japanese passes as it is.
TEST_F(ConvertCommandTest, ControlBytesInNamesAndLinesAreEscaped) {
  const std::string in = Path("\x1B]0;owned\x07\n\xFFイメージ.hex");
  std::ofstream(in) << ":\x1B[2J\n:\xC2\x9B"
                       "2J\n";
  const CommandResult run = Convert({in, Path("no-folder/\x1B[2J.bin")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "異常行:1<:\\x1B[2J>\n異常行:2<:\\xC2\\x9B2J>\n" +
                         Path("\\x1B]0;owned\\x07\\x0A\\xFFイメージ.hex") +
                         ": インテルＨＥＸ: 0バイト 範囲外 0 異常行 2\nromwriter-cli convert: " +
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
  for (const std::vector<std::string>& lanes :
       std::vector<std::vector<std::string>>{{"a.bin"}, {"a.bin", "b.bin", "c.bin"}}) {
    std::vector<std::string> arguments = {"--join"};
    arguments.insert(arguments.end(), lanes.begin(), lanes.end());
    arguments.push_back(Path("out"));
    EXPECT_EQ(Convert(arguments).status, 2) << lanes.size() << " lanes";
  }
  for (const std::vector<std::string>& badOutput : std::vector<std::vector<std::string>>{
           {"--to", "elf"},
           {"--start", "0x10"},  // a range for a raw output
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
                       kData + "/sample.bin", records})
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

// The dumps of a bus's byte lanes, as srec_cat -split cuts them, join into what srec_cat's
// -unsplit rebuilds, which is the image they were cut from; --swap agrees with -byte-swap 2.
TEST_F(ConvertCommandTest, JoinAndSwapAgreeWithSrecCat) {
  const std::string srecCat = "/usr/bin/srec_cat";
  if (!fs::exists(srecCat)) GTEST_SKIP() << "srec_cat is not installed";
  std::string image(0x6000, '\xFF');
  for (std::size_t i = 0; i < 0x5800; ++i) image[i] = static_cast<char>(i * 13 + (i >> 9));
  const std::string whole = dir_.Write("whole.bin", image);
  const auto run = [](const std::vector<std::string>& argv) {
    const CommandResult result = romwriter::test::RunCommand(argv);
    EXPECT_EQ(result.status, 0) << argv.front() << ": " << result.err;
  };
  for (int width : {2, 4}) {
    SCOPED_TRACE(testing::Message() << width << " lanes");
    std::vector<std::string> join = {"--join"};
    std::vector<std::string> unsplit = {srecCat};
    for (int lane = 0; lane < width; ++lane) {
      const std::string file = Path("lane" + std::to_string(lane) + ".bin");
      run({srecCat, whole, "-binary", "-split", std::to_string(width), std::to_string(lane), "-o",
           file, "-binary"});
      join.push_back(file);
      unsplit.insert(unsplit.end(),
                     {file, "-binary", "-unsplit", std::to_string(width), std::to_string(lane)});
    }
    join.push_back(Path("joined.bin"));
    ASSERT_EQ(Convert(join).status, 0);
    unsplit.insert(unsplit.end(), {"-o", Path("unsplit.bin"), "-binary"});
    run(unsplit);
    const std::string joined = ReadBytes(Path("joined.bin"));
    EXPECT_EQ(joined.substr(0, image.size()), image);
    EXPECT_EQ(joined.substr(0, ReadBytes(Path("unsplit.bin")).size()),
              ReadBytes(Path("unsplit.bin")));
    EXPECT_EQ(joined.substr(image.size()), std::string(0x8001 - image.size(), '\xFF'));
  }
  ASSERT_EQ(Convert({"--swap", whole, Path("swapped.bin")}).status, 0);
  run({srecCat, whole, "-binary", "-byte-swap", "2", "-o", Path("byte-swap.bin"), "-binary"});
  EXPECT_EQ(ReadBytes(Path("swapped.bin")).substr(0, image.size()),
            ReadBytes(Path("byte-swap.bin")));
}

}  // namespace
