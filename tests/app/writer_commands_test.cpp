// Runs the real romwriter-cli writer commands against a virtual writer on a pseudo-terminal
// and checks their exit statuses, their files and what the writer saw.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "command_runner.h"
#include "virtualwriter/virtual_writer.h"

namespace romwriter {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct CliRun {
  int status = -1;
  std::string errors;  // standard error
};

class WriterCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal();
    ASSERT_TRUE(created.writer) << created.error;
    writer = std::move(created.writer);
    writer->start();
    dir = fs::temp_directory_path() / ("romwriter-cli-writer-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The command with --port on the writer, standard input empty and not a terminal.
  CliRun Cli(std::vector<std::string> args, bool withPort = true) {
    args.insert(args.begin(), ROMWRITER_CLI);
    if (withPort) {
      args.push_back("--port");
      args.push_back(writer->slavePath());
    }
    const test::CommandResult run = test::RunCommand(args);
    return {run.status, run.err};
  }

  std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path path = dir / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  std::unique_ptr<VirtualWriter> writer;
  fs::path dir;
};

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
  image[0x8000] = 0x00;  // the download clears what it does not receive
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
  EXPECT_NE(missing.errors.find("通信回線が開けません。\nNo such file or directory"),
            std::string::npos)
      << missing.errors;
  // The writer speaks other identification values than the ones asked for.
  const CliRun other = Cli({"blank-check", "--id-answer", "OTHER-ROM WRITER V2.0"});
  EXPECT_EQ(other.status, 3) << other.errors;
  EXPECT_NE(other.errors.find("接続失敗"), std::string::npos);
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

}  // namespace
}  // namespace romwriter
