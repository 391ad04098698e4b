#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "identify/database_sources.h"
#include "identify/rom_index.h"

namespace romwriter::cli {

// The indexes of the chosen databases for a command, from the cache when it is up to date: a
// path that is not there or a file that cannot be used is named on standard error
// ("romwriter-cli identify: PATH: reason"), and a rebuild says how many files and ROMs it
// read. None, with the reason told, when the choice holds no database at all.
std::optional<std::vector<RomIndex>> IndexesForCommand(std::string_view command,
                                                       const DatabaseChoice& choice);

}  // namespace romwriter::cli
