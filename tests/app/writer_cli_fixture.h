#pragma once

// Runs the real romwriter-cli against a virtual writer on a pseudo-terminal, with standard
// input empty and not a terminal, and keeps its exit status and both output streams.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "virtualwriter/virtual_writer.h"

extern char** environ;

namespace romwriter {

struct CliRun {
  int status = -1;
  std::string output;  // standard output
  std::string errors;  // standard error
};

class WriterCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal();
    ASSERT_TRUE(created.writer) << created.error;
    writer = std::move(created.writer);
    writer->start();
    dir = std::filesystem::temp_directory_path() /
          ("romwriter-cli-writer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The command with --port on the writer.
  CliRun Cli(std::vector<std::string> args, bool withPort = true) {
    const std::string cli = ROMWRITER_CLI;
    const std::string output = (dir / "stdout").string();
    const std::string errors = (dir / "stderr").string();
    args.insert(args.begin(), cli);
    if (withPort) {
      args.push_back("--port");
      args.push_back(writer->slavePath());
    }
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    CliRun run;
    if (posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
      int wstatus = 0;
      ::waitpid(pid, &wstatus, 0);
      run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.output = ReadWhole(output);
    run.errors = ReadWhole(errors);
    return run;
  }

  std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path path = dir / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  static std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::unique_ptr<VirtualWriter> writer;
  std::filesystem::path dir;
};

}  // namespace romwriter
