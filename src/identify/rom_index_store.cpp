#include "identify/rom_index_store.h"

#include <filesystem>

#include "identify/database_file.h"
#include "identify/rom_digest.h"
#include "identify/rom_file.h"
#include "platform/translation.h"

namespace romwriter {
namespace {

std::optional<std::string> ReadSource(const DatabaseSource& source, RomIndexBuilder& builder) {
  const DatabaseSetSink add = [&builder](const DatabaseSet& set) { builder.Add(set); };
  switch (source.kind) {
    case DatabaseSource::Kind::DatabaseFile:
      return ReadDatabaseFile(source.path, add);
    case DatabaseSource::Kind::RomFile:
      return ReadRomFile(source.path, source.nameInFolder, add);
  }
  return std::nullopt;
}

}  // namespace

BuiltIndex BuildRomIndex(const std::vector<DatabaseSource>& sources,
                         const CancellationToken* cancellation) {
  BuiltIndex built;
  built.sources = sources;
  RomIndexBuilder builder;
  for (const DatabaseSource& source : sources) {
    if (cancellation != nullptr && cancellation->IsCancelled()) break;
    builder.BeginDatabase(source.database);
    if (std::optional<std::string> problem = ReadSource(source, builder)) {
      builder.DropDatabase();
      built.skipped.push_back({source.path, std::move(*problem)});
    }
  }
  built.index = std::move(builder).Finish();
  return built;
}

std::string IndexCachePath(const DatabaseChoice& choice, const std::string& cacheFolder) {
  std::string key;
  for (const auto& [kind, paths] : {std::pair{'d', &choice.databases}, {'r', &choice.romFolders}}) {
    for (const std::string& path : *paths) {
      key += kind;
      key += std::filesystem::absolute(path).lexically_normal().string();
      key += '\0';
    }
  }
  const RomDigest digest =
      DigestOf({reinterpret_cast<const std::uint8_t*>(key.data()), key.size()});
  return (std::filesystem::path(cacheFolder) / ("rom-index-" + Sha1Text(digest.sha1).substr(0, 16) + ".bin"))
      .string();
}

OpenedIndex OpenRomIndex(const DatabaseChoice& choice, const std::string& cacheFolder,
                         bool rebuild, const CancellationToken* cancellation) {
  OpenedIndex opened;
  DatabaseListing listing = ListDatabaseSources(choice);
  opened.problems = std::move(listing.problems);
  const std::string cachePath = cacheFolder.empty() ? std::string() : IndexCachePath(choice, cacheFolder);
  std::optional<BuiltIndex> cached;
  if (!rebuild && !cachePath.empty()) cached = ReadIndexCache(cachePath);
  if (cached && cached->sources == listing.sources) {
    opened.built = std::move(*cached);
  } else {
    opened.built = BuildRomIndex(listing.sources, cancellation);
    opened.rebuilt = true;
    const bool cancelled = cancellation != nullptr && cancellation->IsCancelled();
    if (!cachePath.empty() && !cancelled) {
      std::error_code error;
      std::filesystem::create_directories(cacheFolder, error);
      if (!error) error = WriteIndexCache(cachePath, opened.built);
      if (error) opened.cacheProblem = cachePath + ": " + error.message();
    }
  }
  opened.problems.insert(opened.problems.end(), opened.built.skipped.begin(),
                         opened.built.skipped.end());
  return opened;
}

}  // namespace romwriter
