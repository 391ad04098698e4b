#include "app/cli_platform.h"

namespace romwriter::cli {
namespace {

constexpr const Command* kLinuxCommands[] = {&kSimulateCommand};

}  // namespace

std::span<const Command* const> PlatformCommands() { return kLinuxCommands; }

std::string_view PlatformUsageNote() { return {}; }

// The terminal already speaks UTF-8, and so do the arguments.
std::vector<std::string> StartConsole(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace romwriter::cli
