// romwriter-cli simulate: a virtual writer on a pseudo-terminal, for trying the program
// (or a terminal program) without a writer on the bench.

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "app/cli_commands.h"
#include "app/terminal_text.h"
#include "virtualwriter/virtual_writer.h"

namespace romwriter::cli {
namespace {

constexpr OptionSpec kSimulateOptions[] = {
    {"link", true, "make a symbolic link PATH to the writer's port (PATH must not exist)"},
    {"chip", true, "raw file holding the chip: loaded at start, saved at the end"},
    {"no-pace", false, "serve as fast as possible, with no line or programming time"},
    {"strict-pacing", false, "take received bytes at 9600 bit/s too, as a real line would"},
    {"program-time", true, "microseconds to program one byte (default 1000)"},
};

constexpr long kDefaultProgramTimeUs = 1000;

void Fail(const std::string& text) {
  std::cerr << "romwriter-cli simulate: " << EscapeControlBytes(text) << '\n';
}

// The link is a convenience name for a port whose path changes from run to run. Whatever is
// at that path already, a link included, is someone's: it is left alone, and the run refused.
bool MakeLink(const std::string& link, const std::string& target) {
  std::error_code error;
  std::filesystem::create_symlink(target, link, error);
  if (error) {
    Fail("cannot make the link " + link + ": " + error.message());
    return false;
  }
  return true;
}

void RemoveLink(const std::string& link, const std::string& target) {
  std::error_code error;
  if (std::filesystem::read_symlink(link, error) == target) std::filesystem::remove(link, error);
}

bool ParseProgramTime(const ParsedArgs& args, long& microseconds) {
  const std::string* text = args.Value("program-time");
  if (!text) return true;
  char* end = nullptr;
  microseconds = std::strtol(text->c_str(), &end, 10);
  if (text->empty() || *end != '\0' || microseconds < 0 || microseconds > 1'000'000) {
    Fail("--program-time takes microseconds from 0 to 1000000");
    return false;
  }
  return true;
}

int RunSimulate(const ParsedArgs& args) {
  if (!args.operands.empty()) {
    Fail("takes no operands");
    return kExitUsage;
  }
  long programTimeUs = kDefaultProgramTimeUs;
  if (!ParseProgramTime(args, programTimeUs)) return kExitUsage;
  const bool paced = !args.HasFlag("no-pace");
  if (!paced && args.HasFlag("strict-pacing")) {
    Fail("--no-pace and --strict-pacing exclude each other");
    return kExitUsage;
  }

  VirtualWriterOptions options;
  options.pacing = !paced                          ? LinePacing::None
                   : args.HasFlag("strict-pacing") ? LinePacing::Strict
                                                   : LinePacing::Replies;
  options.programTimePerByte = std::chrono::microseconds(paced ? programTimeUs : 0);
  if (const std::string* chip = args.Value("chip")) options.chipFile = *chip;

  // Blocked before the writer's thread starts, so that the signals reach sigwait alone.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);  // a closed terminal: the chip is saved all the same
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal(options);
  if (!created.writer) {
    Fail(created.error);
    return kExitFailure;
  }
  VirtualWriter& writer = *created.writer;
  const std::string* link = args.Value("link");
  if (link && !MakeLink(*link, writer.slavePath())) return kExitFailure;

  writer.start();
  std::cout << writer.slavePath() << std::endl;
  std::cerr << "romwriter-cli simulate: a writer is waiting on " << writer.slavePath()
            << (link ? " (" + EscapeControlBytes(*link) + ")" : std::string())
            << "; Ctrl-C ends it\n";
  int signal = 0;
  sigwait(&stopSignals, &signal);
  writer.stop();

  if (link) RemoveLink(*link, writer.slavePath());
  std::string error;
  if (!writer.saveChipFile(&error)) {
    Fail(error);
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

const Command kSimulateCommand{
    "simulate",       "",          "serve a virtual writer on a pseudo-terminal until interrupted",
    kSimulateOptions, RunSimulate,
};

}  // namespace romwriter::cli
