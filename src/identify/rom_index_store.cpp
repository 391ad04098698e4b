/*
 * Opens one RomIndex per chosen path. A cache file is reused when the sources it records equal the
 * current listing; otherwise the index is rebuilt and saved. BuildRomIndex splits the sources into
 * runs of similar byte size, builds each run with its own RomIndexBuilder on its own thread, and
 * joins the parts in order. A source that cannot be read is rolled back and listed as skipped.
 * Listing problems, skipped files and failed cache writes are gathered for the caller.
 */
#include "identify/rom_index_store.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <thread>

#include "identify/database_file.h"
#include "identify/rom_digest.h"
#include "identify/rom_file.h"
#include "image/io_error.h"

namespace romwriter {
namespace {

std::optional<std::string> ReadSource(const DatabaseSource& source, RomIndexBuilder& builder) {
  // BuildRun calls BeginDatabase before each source reaches this sink.
  const DatabaseSetSink add = [&builder](const DatabaseSet& set) { builder.Add(set); };
  switch (source.kind) {
    case DatabaseSource::Kind::DatabaseFile:
      return ReadDatabaseFile(source.path, add);
    case DatabaseSource::Kind::RomFile:
      return ReadRomFile(source.path, source.nameInFolder, add);
  }
  // Reached only for a kind outside the enum, and then no problem is reported.
  return std::nullopt;
}

// Each path of the choice as a choice of its own.
std::vector<DatabaseChoice> EachOf(const DatabaseChoice& choice) {
  std::vector<DatabaseChoice> each;
  // Each choice has a single path in one list and the other list empty, as IndexCachePath and the
  // summary in OpenRomIndexes expect.
  for (const std::string& path : choice.databases) each.push_back({{path}, {}});
  for (const std::string& path : choice.romFolders) each.push_back({{}, {path}});
  return each;
}

bool Cancelled(const CancellationToken* cancellation) {
  return cancellation != nullptr && cancellation->IsCancelled();
}

// More threads than this find the disk, not the parser, the limit.
constexpr std::size_t kMostBuildThreads = 4;

// The files as `count` runs of about the same size, in their order.
std::vector<std::span<const DatabaseSource>> Runs(const std::vector<DatabaseSource>& sources,
                                                  std::size_t count) {
  std::uint64_t total = 0;
  for (const DatabaseSource& source : sources) total += source.size;
  std::vector<std::span<const DatabaseSource>> runs;
  std::size_t begin = 0;
  std::uint64_t done = 0;
  for (std::size_t at = 0; at < sources.size(); ++at) {
    done += sources[at].size;
    // A run ends once the bytes so far reach the next count-th share of the total, or at the last
    // file. Example: sizes 30, 30, 40 with count 4 give 120 ≥ 100, then 240 ≥ 200, then the last
    // file: three runs of one file each.
    if (done * count >= total * (runs.size() + 1) || at + 1 == sources.size()) {
      runs.emplace_back(sources.data() + begin, at + 1 - begin);
      begin = at + 1;
    }
  }
  return runs;
}

BuiltIndex BuildRun(std::span<const DatabaseSource> sources,
                    const CancellationToken* cancellation) {
  BuiltIndex built;
  RomIndexBuilder builder;
  for (const DatabaseSource& source : sources) {
    // Checked before each file, so a file already under way finishes. What was built so far is
    // still returned.
    if (Cancelled(cancellation)) break;
    builder.BeginDatabase(source.database);
    if (std::optional<std::string> problem = ReadSource(source, builder)) {
      // Removes the sets this file added before it failed, so each file is in the index whole or
      // not at all.
      builder.DropDatabase();
      built.skipped.push_back({source.path, std::move(*problem)});
    }
  }
  built.index = std::move(builder).Finish();
  return built;
}

}  // namespace

// Parsing is most of the work, and each file parses alone: the files are shared out between the
// machine's cores (MAME's hash folder takes a second of CPU), and the parts joined.
BuiltIndex BuildRomIndex(const std::vector<DatabaseSource>& sources,
                         const CancellationToken* cancellation) {
  const std::size_t threads =
      std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostBuildThreads);
  const std::vector<std::span<const DatabaseSource>> runs = Runs(sources, threads);
  std::vector<BuiltIndex> parts(runs.size());
  {
    std::vector<std::jthread> workers;
    for (std::size_t run = 1; run < runs.size(); ++run) {
      // Each thread writes only its own parts[run]. The references stay valid because the jthreads
      // join when this block ends, before parts is read.
      workers.emplace_back([&, run] { parts[run] = BuildRun(runs[run], cancellation); });
    }
    // The calling thread builds the first run meanwhile.
    if (!runs.empty()) parts[0] = BuildRun(runs[0], cancellation);
  }
  BuiltIndex built;
  // Kept so a later cache read can be compared with a new listing.
  built.sources = sources;
  std::vector<RomIndex> indexes;
  for (BuiltIndex& part : parts) {
    built.skipped.insert(built.skipped.end(), part.skipped.begin(), part.skipped.end());
    indexes.push_back(std::move(part.index));
  }
  // Parts are joined in run order, which is the order of the sources.
  built.index = JoinIndexes(std::move(indexes));
  return built;
}

std::string IndexCachePath(const DatabaseChoice& one, const std::string& cacheFolder) {
  std::string key;
  // The kind letter and the NUL after each path keep keys distinct: the same path as a database or
  // as a ROM folder, or one path split at another place, gives another key.
  for (const auto& [kind, paths] : {std::pair{'d', &one.databases}, {'r', &one.romFolders}}) {
    for (const std::string& path : *paths) {
      key += kind;
      key += AbsolutePath(path);
      key += '\0';
    }
  }
  const RomDigest digest =
      DigestOf({reinterpret_cast<const std::uint8_t*>(key.data()), key.size()});
  // The first 16 hex digits, 64 bits of the SHA-1, name the file.
  return (std::filesystem::path(cacheFolder) /
          ("rom-index-" + Sha1Text(digest.sha1).substr(0, 16) + ".bin"))
      .string();
}

OpenedIndexes OpenRomIndexes(const DatabaseChoice& choice, const std::string& cacheFolder,
                             bool rebuild, const CancellationToken* cancellation) {
  OpenedIndexes opened;
  for (const DatabaseChoice& one : EachOf(choice)) {
    DatabaseListing listing = ListDatabaseSources(one);
    opened.problems.insert(opened.problems.end(), listing.problems.begin(),
                           listing.problems.end());
    // An empty path means no cache read and no write below.
    const std::string cachePath = cacheFolder.empty() ? std::string() : IndexCachePath(one, cacheFolder);
    IndexSummary summary;
    summary.romFolder = one.databases.empty();
    // EachOf gives each choice exactly one path, so front() is taken from the list that holds it.
    summary.path = summary.romFolder ? one.romFolders.front() : one.databases.front();
    std::optional<BuiltIndex> built;
    if (!rebuild && !cachePath.empty()) built = ReadIndexCache(cachePath);
    if (!built || built->sources != listing.sources) {
      built = BuildRomIndex(listing.sources, cancellation);
      summary.rebuilt = true;
      // A cancelled build is neither saved nor returned, and the choices after it are not opened.
      if (Cancelled(cancellation)) return opened;
      if (!cachePath.empty()) {
        std::error_code error;
        std::filesystem::create_directories(cacheFolder, error);
        // A failed save is only reported; the built index is still used.
        if (!error) error = WriteIndexCache(cachePath, *built);
        if (error) {
          opened.cacheProblems.push_back(
              cachePath + ": " + IoErrorText(IoErrorForPath(error.value(), cachePath).code));
        }
      }
    }
    // skipped comes from the cache too, so broken files are named on every run.
    opened.problems.insert(opened.problems.end(), built->skipped.begin(), built->skipped.end());
    summary.files = built->sources.size() - built->skipped.size();
    summary.roms = built->index.roms.size();
    opened.summaries.push_back(std::move(summary));
    opened.indexes.push_back(std::move(built->index));
  }
  return opened;
}

}  // namespace romwriter
