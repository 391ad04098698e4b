#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "app/cli_commands.h"

namespace romwriter::cli {

// Naming ROMs from the databases people have. A build without it (the Windows build: Debian
// has no expat or nettle for it) has no such command and names nothing after a download.

// The commands that name ROMs, listed after the checksum; none in a build without them.
std::span<const Command* const> IdentifyCommands();
// A line for the usage text when the build leaves them out; empty when it does not.
std::string_view IdentifyUsageNote();

// After a download, on standard error: the best match of what was read when databases are
// there, or that none matched; nothing at all when there are no databases or the read is
// blank.
void ReportBestMatchOfRead(std::span<const std::uint8_t> read);

}  // namespace romwriter::cli
