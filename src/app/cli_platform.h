#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli_commands.h"

namespace romwriter::cli {

// What differs between the systems the tool runs on; one file each (linux_, win32_).

// The commands only this system offers, listed after the common ones.
std::span<const Command* const> PlatformCommands();
// A line for the usage text about what this system's build leaves out; empty when nothing.
std::string_view PlatformUsageNote();
// From here on a write to output whose reader has gone fails instead of ending the program
// (SIGPIPE on Linux; Windows sends no signal for it).
void OutliveOutputReader();
// Readies the console for UTF-8 text and returns the arguments after the program's name,
// in UTF-8.
std::vector<std::string> StartConsole(int argc, char** argv);

}  // namespace romwriter::cli
