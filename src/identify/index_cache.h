#pragma once

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "identify/database_sources.h"
#include "identify/rom_index.h"

namespace romwriter {

// An index with what it was built from: the files read, each with its size and time, and the
// files that could not be used, and why.
struct BuiltIndex {
  std::vector<DatabaseSource> sources;
  std::vector<DatabaseProblem> skipped;
  RomIndex index;
};

// The index saved by WriteIndexCache; nothing when there is none, or the file is damaged, cut
// short, or was written by another version or another kind of machine: it is then built anew.
// Every reference in it is checked, so a damaged file cannot make a look-up read astray.
std::optional<BuiltIndex> ReadIndexCache(const std::string& path);

// Saves it whole or not at all (a new file renamed over the old), so that two programs
// building at once leave one complete index. Empty on success, else the system's error.
std::error_code WriteIndexCache(const std::string& path, const BuiltIndex& built);

}  // namespace romwriter
