#pragma once

#include <string>

#include "identify/database_sources.h"

namespace romwriter {

// Debian's mame-data installs MAME's software lists here.
inline constexpr char kMameHashFolder[] = "/usr/share/games/mame/hash";

// The user's own folder of databases: $XDG_DATA_HOME/romwriter/databases, by default
// ~/.local/share/romwriter/databases; empty when neither variable gives a home.
std::string UserDatabaseFolder();

// The databases used when none are named: the user's folder and MAME's hash folder, each
// only when it is there.
DatabaseChoice DefaultDatabases();

// Where the indexes are kept: $XDG_CACHE_HOME/romwriter, by default ~/.cache/romwriter; empty
// when neither variable gives a home (the index is then built for each run).
std::string IndexCacheFolder();

}  // namespace romwriter
