// A build without the ROM databases' libraries: no identify command, nothing named after a
// download, and the usage text says so.

#include "app/rom_identity.h"

namespace romwriter::cli {

std::span<const Command* const> IdentifyCommands() { return {}; }

std::string_view IdentifyUsageNote() {
  return "'identify' (naming ROMs from MAME's lists and DAT files) is not in this build.\n";
}

void ReportBestMatchOfRead(std::span<const std::uint8_t>) {}

}  // namespace romwriter::cli
