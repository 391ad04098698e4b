#pragma once

#include <optional>
#include <string>
#include <vector>

#include "identify/database_sources.h"
#include "identify/index_cache.h"
#include "platform/cancellation_token.h"

namespace romwriter {

// The index of the chosen databases, and what the user is to be told about them.
struct OpenedIndex {
  BuiltIndex built;
  // Read from the databases now, not from the cache.
  bool rebuilt = false;
  // Given paths that are not there, and files that could not be used (from the cache too, so
  // every run names them until they are mended).
  std::vector<DatabaseProblem> problems;
  // Why the index could not be saved, when it could not: it is then built again next time.
  std::optional<std::string> cacheProblem;
};

// Builds the index from the files, one after another; a file that cannot be read whole is
// left out and named in `skipped`. A cancelled build stops between files.
BuiltIndex BuildRomIndex(const std::vector<DatabaseSource>& sources,
                         const CancellationToken* cancellation = nullptr);

// The index of the chosen databases: the one saved in `cacheFolder` when it was built from the
// same files with the same sizes and times; else built from them and saved there for the next
// time (with `rebuild`, built in any case). An empty `cacheFolder` saves nothing.
OpenedIndex OpenRomIndex(const DatabaseChoice& choice, const std::string& cacheFolder,
                         bool rebuild = false, const CancellationToken* cancellation = nullptr);

// The cache file of a choice of databases in `cacheFolder`: each choice has its own, so that
// commands given other databases do not rebuild each other's.
std::string IndexCachePath(const DatabaseChoice& choice, const std::string& cacheFolder);

}  // namespace romwriter
