#pragma once

// Runs the real romwriter-cli against a virtual writer on a pseudo-terminal, with standard
// input empty and not a terminal, and keeps its exit status and both output streams.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "command_runner.h"
#include "virtualwriter/virtual_writer.h"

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
  CliRun Cli(std::vector<std::string> args, bool withPort = true,
             const test::CommandOptions& options = {}) {
    args.insert(args.begin(), ROMWRITER_CLI);
    if (withPort) {
      args.push_back("--port");
      args.push_back(writer->slavePath());
    }
    const test::CommandResult run = test::RunCommand(args, options);
    return {run.status, run.out, run.err};
  }

  std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path path = dir / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  std::unique_ptr<VirtualWriter> writer;
  std::filesystem::path dir;
};

}  // namespace romwriter
