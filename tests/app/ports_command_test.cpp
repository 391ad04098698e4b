// Runs the real romwriter-cli ports: what it prints is what the window's port box offers.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "serial/serial_devices.h"

extern char** environ;

namespace romwriter {
namespace {

struct CliRun {
  int status = -1;
  std::string output;  // standard output
};

CliRun Cli(std::vector<std::string> args) {
  const std::string cli = ROMWRITER_CLI;
  const std::string output = (std::filesystem::temp_directory_path() /
                              ("romwriter-cli-ports-" + std::to_string(::getpid())))
                                 .string();
  args.insert(args.begin(), cli);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  CliRun run;
  if (posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(output, std::ios::binary);
  run.output.assign(std::istreambuf_iterator<char>(in), {});
  std::filesystem::remove(output);
  return run;
}

TEST(PortsCommand, ListsTheComNamesThenTheMachinesDevicesOneALine) {
  std::string expected = "COM1\nCOM2\nCOM3\nCOM4\n";
  for (const std::string& device : SerialDevices()) expected += device + '\n';
  const CliRun run = Cli({"ports"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, expected);
}

TEST(PortsCommand, RefusesOperands) {
  const CliRun run = Cli({"ports", "extra"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "");
}

}  // namespace
}  // namespace romwriter
