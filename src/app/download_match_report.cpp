// After a download, what the chip holds by the databases there are: it costs no writer time,
// the port being closed by then.

#include <iostream>

#include "app/index_for_command.h"
#include "app/rom_identity.h"
#include "app/terminal_text.h"
#include "identify/database_locations.h"
#include "identify/match_text.h"
#include "identify/rom_matcher.h"

namespace romwriter::cli {

void ReportBestMatchOfRead(std::span<const std::uint8_t> read) {
  const DatabaseChoice choice = DefaultDatabases();
  // A blank read has been told so by the download itself.
  if (choice.Empty() || read.empty() || HoldsOneValue(read)) return;
  const std::optional<std::vector<RomIndex>> indexes = IndexesForCommand("download", choice);
  if (!indexes) return;
  std::cerr << EscapeControlBytes(BestMatchText(IdentifyRead(read, *indexes))) << '\n';
}

}  // namespace romwriter::cli
