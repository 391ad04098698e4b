// Runs the real romwriter-cli binary: exit statuses, standard error and the written file.

#include <gtest/gtest.h>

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

TEST_F(ConvertCommandTest, ConvertsToTheRawImageWithDiagnosticsOnStandardError) {
  const std::string out = Path("out.bin");
  const CommandResult run = Convert({kData + "/objcopy_7f80.hex", out});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "レコードタイプ不明行:20<:0400000300007F80FA>\n");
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

TEST_F(ConvertCommandTest, UsageErrors) {
  EXPECT_EQ(Convert({"only-one-operand"}).status, 2);
  EXPECT_EQ(Convert({"--format", "elf", "a.hex", "b.bin"}).status, 2);
  EXPECT_EQ(Convert({"--frobnicate", "a.hex", "b.bin"}).status, 2);
  EXPECT_EQ(Convert({"--help"}).status, 0);
}

}  // namespace
