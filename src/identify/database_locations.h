#pragma once

#include <string>
#include <vector>

#include "identify/database_sources.h"

namespace romwriter {

// Debian's mame-data installs MAME's software lists in /usr/share/games/mame/hash: this
// folder below one of the system's data folders.
inline constexpr char kMameHashBelowDataFolder[] = "games/mame/hash";

// The user's own folder of databases: $XDG_DATA_HOME/romwriter/databases, by default
// ~/.local/share/romwriter/databases; empty when neither variable gives a home.
std::string UserDatabaseFolder();

// MAME's hash folders below the system's data folders that have one ($XDG_DATA_DIRS, by
// default /usr/local/share, where the mame package leaves an empty one for the user's own
// lists, and /usr/share); none when none has it.
std::vector<std::string> MameHashFolders();

// The databases used when none are named: the user's folder and MAME's hash folders, each
// only when it is there.
DatabaseChoice DefaultDatabases();

// Where the indexes are kept: $XDG_CACHE_HOME/romwriter, by default ~/.cache/romwriter; empty
// when neither variable gives a home (the index is then built for each run).
std::string IndexCacheFolder();

}  // namespace romwriter
