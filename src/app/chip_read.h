#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/cli_options.h"
#include "app/identification_option.h"

namespace romwriter::cli {

// The options that say which writer, which chip and which addresses: every writer command
// takes them, and so does a command that reads the chip for its own purpose.
inline constexpr auto kChipLinkOptions = Join(
    std::array<OptionSpec, 4>{{
        {"port", true,
         "the writer's serial device, e.g. /dev/ttyUSB0 or COM1 (required; program, blank-check "
         "and verify take it again for each further writer)"},
        {"type", true, "ROM type: 27256 (default), 27128, 2764 or 2864"},
        {"start", true, "first address, decimal or 0x-hexadecimal (default 0)"},
        {"end", true, "last address, inclusive (default: the chip's last)"},
    }},
    kIdentificationOptions);

struct ChipReadForCommand {
  int exitStatus = 0;  // kExitOk when `bytes` holds the read
  std::vector<std::uint8_t> bytes;  // the range read
};

// The chip read of `download`, for a command that uses the bytes itself: the same options
// (kChipLinkOptions and --reads), the same status texts on standard error, the same exit
// statuses for what fails (a usage error has been told and gives kExitUsage), and Ctrl-C,
// SIGTERM and SIGHUP stop it the same way.
ChipReadForCommand ReadChipForCommand(std::string_view command, const ParsedArgs& args);

}  // namespace romwriter::cli
