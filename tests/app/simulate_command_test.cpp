// Runs the real romwriter-cli simulate and talks to it as a terminal program would.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_runner.h"
#include "slave_port.h"
#include "temp_dir.h"
#include "writer/identification.h"

namespace romwriter::testing {
namespace {

namespace fs = std::filesystem;
using test::BackgroundCommand;
using test::RunCommand;

const std::string kCli = ROMWRITER_CLI;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// romwriter-cli simulate with these arguments, running until the test stops it.
class Simulator : public BackgroundCommand {
 public:
  bool start(const std::vector<std::string>& args) {
    std::vector<std::string> argv{kCli, "simulate"};
    argv.insert(argv.end(), args.begin(), args.end());
    return BackgroundCommand::start(argv);
  }
  // The port's path, printed first.
  std::string port() { return readLine(); }
};

class SimulateCommandTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
};

void Identify(SlavePort& port) {
  ASSERT_TRUE(port.write(Bytes(kDefaultIdQuery)));
  ASSERT_EQ(port.read(kIdAnswerLength), Bytes(kDefaultIdAnswer));
}

TEST_F(SimulateCommandTest, ServesUntilTerminatedAndKeepsTheChip) {
  const std::string link = dir_.File("port");
  const std::string chip = dir_.File("chip.bin");
  const std::vector<std::uint8_t> data{0x12, 0x34, 0x56, 0x78};
  {
    Simulator simulator;
    ASSERT_TRUE(simulator.start({"--no-pace", "--link", link, "--chip", chip}));
    const std::string path = simulator.port();
    ASSERT_EQ(fs::read_symlink(link), path);
    SlavePort port;
    ASSERT_TRUE(port.open(link));
    Identify(port);
    ASSERT_TRUE(port.write(std::vector<std::uint8_t>{0x31, 0x00, 0x10, 0x00, 0x04}));
    ASSERT_TRUE(port.write(data));
    ASSERT_EQ(port.read(1), std::vector<std::uint8_t>{0x00});
    EXPECT_EQ(simulator.stop(SIGTERM), 0);
    EXPECT_FALSE(fs::is_symlink(link));
  }
  {
    Simulator simulator;
    ASSERT_TRUE(simulator.start({"--no-pace", "--chip", chip}));
    SlavePort port;
    ASSERT_TRUE(port.open(simulator.port()));
    Identify(port);
    ASSERT_TRUE(port.write(std::vector<std::uint8_t>{0x34, 0x00, 0x10, 0x00, 0x04}));
    EXPECT_EQ(port.read(4), data);
    EXPECT_EQ(simulator.stop(SIGINT), 0);
  }
  EXPECT_EQ(fs::file_size(chip), 0x8000u);
}

// A hang-up (the terminal it runs in closed) ends it as SIGTERM does, the chip saved.
TEST_F(SimulateCommandTest, HangUpSavesTheChip) {
  const std::string chip = dir_.File("chip.bin");
  Simulator simulator;
  ASSERT_TRUE(simulator.start({"--no-pace", "--chip", chip}));
  ASSERT_FALSE(simulator.port().empty());
  EXPECT_EQ(simulator.stop(SIGHUP), 0);
  EXPECT_EQ(fs::file_size(chip), 0x8000u);
}

// Someone's link at the link's path is neither removed nor replaced, and a chip file that is
// no regular file (a pipe would block the start) is refused.
TEST_F(SimulateCommandTest, RefusesAnotherLinkAndAChipThatIsNoFile) {
  const std::string link = dir_.File("port");
  fs::create_symlink("/dev/null", link);
  const std::string fifo = dir_.File("chip.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--link", link}, {"--chip", fifo}}) {
    Simulator simulator;
    ASSERT_TRUE(simulator.start(args));
    EXPECT_EQ(simulator.wait(), 1) << args[0];
  }
  EXPECT_EQ(fs::read_symlink(link), "/dev/null");
}

TEST_F(SimulateCommandTest, RejectsBadArguments) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"extra"},
                                               {"--program-time", "soon"},
                                               {"--type", "2764"},
                                               {"--no-pace", "--strict-pacing"}}) {
    Simulator simulator;
    ASSERT_TRUE(simulator.start(args));
    EXPECT_EQ(simulator.wait(), 2) << args[0];
  }
}

// The simulator as the README starts it, paced, serving each writer command in turn. A
// pseudo-terminal takes an upload at once: a writer that read it at the line's pace would
// still be reading when the program's checksum query timed out, and out of step after.
TEST_F(SimulateCommandTest, ServesEveryCommandOneAfterTheOther) {
  Simulator simulator;
  ASSERT_TRUE(simulator.start({"--program-time", "10"}));
  const std::string port = simulator.port();
  ASSERT_FALSE(port.empty());
  // 3 KiB, the range below: more than the 2,000 ms receive time-out's worth at 960 bytes/s.
  std::string image(0xC00, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7 + 1);
  const std::string imageFile = dir_.Write("image.bin", image);
  const std::vector<std::string> range{"--port", port, "--type", "2764", "--end", "0xBFF"};
  const std::vector<std::vector<std::string>> commands{
      {"upload", imageFile},
      {"download", dir_.File("chip.bin")},
      {"blank-check"},
      {"program", imageFile},
      {"read-into-writer"},
      {"compare"},
      {"program-from-writer", "--yes"},
  };
  for (std::vector<std::string> command : commands) {
    command.insert(command.begin(), kCli);
    command.insert(command.end(), range.begin(), range.end());
    const test::CommandResult run = RunCommand(command);
    EXPECT_EQ(run.status, 0) << command[1] << ": " << run.err;
  }
  EXPECT_EQ(test::ReadBytes(dir_.File("chip.bin")).substr(0, 0xC00), std::string(0xC00, '\xFF'));
  EXPECT_EQ(simulator.stop(SIGTERM), 0);
}

}  // namespace
}  // namespace romwriter::testing
