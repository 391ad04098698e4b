// Runs the real romwriter-cli simulate and talks to it as a terminal program would.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "slave_port.h"
#include "writer/identification.h"

extern char** environ;

namespace romwriter::testing {
namespace {

namespace fs = std::filesystem;

const std::string kCli = ROMWRITER_CLI;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// One run of the command, its standard output on a pipe.
class Simulator {
 public:
  bool start(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> all{kCli, "simulate"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, kCli.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
    return spawned == 0;
  }

  // The first line of standard output: the port's path.
  std::string firstLine() {
    std::string line;
    char c = 0;
    pollfd in{out_, POLLIN, 0};
    while (::poll(&in, 1, 5000) > 0 && ::read(out_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  int stop(int signal) {
    ::kill(pid_, signal);
    return wait();
  }

  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  ~Simulator() {
    if (pid_ > 0) stop(SIGKILL);
    if (out_ >= 0) ::close(out_);
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

class SimulateCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "romwriter-sim-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

void Identify(SlavePort& port) {
  ASSERT_TRUE(port.write(Bytes(kDefaultIdQuery)));
  ASSERT_EQ(port.read(kIdAnswerLength), Bytes(kDefaultIdAnswer));
}

TEST_F(SimulateCommandTest, ServesUntilTerminatedAndKeepsTheChip) {
  const std::string link = (dir_ / "port").string();
  const std::string chip = (dir_ / "chip.bin").string();
  const std::vector<std::uint8_t> data{0x12, 0x34, 0x56, 0x78};
  {
    Simulator simulator;
    ASSERT_TRUE(simulator.start({"--no-pace", "--link", link, "--chip", chip}));
    const std::string path = simulator.firstLine();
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
    ASSERT_TRUE(port.open(simulator.firstLine()));
    Identify(port);
    ASSERT_TRUE(port.write(std::vector<std::uint8_t>{0x34, 0x00, 0x10, 0x00, 0x04}));
    EXPECT_EQ(port.read(4), data);
    EXPECT_EQ(simulator.stop(SIGINT), 0);
  }
  EXPECT_EQ(fs::file_size(chip), 0x8000u);
}

TEST_F(SimulateCommandTest, RejectsBadArguments) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"extra"}, {"--program-time", "soon"}, {"--type", "2764"}}) {
    Simulator simulator;
    ASSERT_TRUE(simulator.start(args));
    EXPECT_EQ(simulator.wait(), 2) << args[0];
  }
}

}  // namespace
}  // namespace romwriter::testing
