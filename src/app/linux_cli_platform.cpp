#include "app/cli_platform.h"

#include <csignal>

namespace romwriter::cli {
namespace {

constexpr const Command* kLinuxCommands[] = {&kBoardCommand, &kSimulateCommand};

}  // namespace

std::span<const Command* const> PlatformCommands() { return kLinuxCommands; }

std::string_view PlatformUsageNote() { return {}; }

void OutliveOutputReader() { std::signal(SIGPIPE, SIG_IGN); }

// The terminal already speaks UTF-8, and so do the arguments.
std::vector<std::string> StartConsole(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace romwriter::cli
