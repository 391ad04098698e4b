#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "identify/database_sources.h"
#include "identify/index_cache.h"
#include "platform/cancellation_token.h"

namespace romwriter {

// What one chosen database's index holds.
struct IndexSummary {
  std::string path;  // the database file or folder, or the folder of ROM files, as chosen
  bool romFolder = false;
  std::size_t files = 0;  // the database or ROM files read whole
  std::size_t roms = 0;   // the ROMs that can be matched
  bool rebuilt = false;   // read from its files now, not from the cache
};

// The indexes of the chosen databases, and what the user is to be told about them.
struct OpenedIndexes {
  // One for each database file or folder and each folder of ROM files chosen, so that a
  // change to one (a DAT added to the user's folder) rebuilds only its own.
  std::vector<RomIndex> indexes;
  std::vector<IndexSummary> summaries;  // of each index, in the same order
  // Given paths that are not there, and files that could not be used (from the cache too, so
  // every run names them until they are mended).
  std::vector<DatabaseProblem> problems;
  // Why an index could not be saved: it is then built again next time.
  std::vector<std::string> cacheProblems;
};

// Builds an index from the files, one after another; a file that cannot be read whole is left
// out and named in `skipped`. A cancelled build stops between files.
BuiltIndex BuildRomIndex(const std::vector<DatabaseSource>& sources,
                         const CancellationToken* cancellation = nullptr);

// The index of each chosen database: the one saved in `cacheFolder` when it was built from the
// same files with the same sizes and times; else built from them and saved there for the next
// time (with `rebuild`, built in any case). An empty `cacheFolder` saves nothing.
OpenedIndexes OpenRomIndexes(const DatabaseChoice& choice, const std::string& cacheFolder,
                             bool rebuild = false,
                             const CancellationToken* cancellation = nullptr);

// The cache file of one chosen database (a choice of one path) in `cacheFolder`.
std::string IndexCachePath(const DatabaseChoice& one, const std::string& cacheFolder);

}  // namespace romwriter
