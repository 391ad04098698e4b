/*
 * Turns the user's DatabaseChoice into the list of files the index is built from, plus the paths
 * that could not be used and why. ListDatabaseSources hands each chosen database and ROM folder to
 * a Lister. The Lister walks either a file named on its own or a whole folder tree. Each accepted
 * regular file becomes a DatabaseSource carrying its size and modification time; each failure
 * becomes a DatabaseProblem with a translated reason. Sources are then sorted with database files
 * before ROM files (enum order), then by path, so repeated entries sit side by side and can be
 * dropped.
 */
#include "identify/database_sources.h"

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "identify/rom_file.h"
#include "image/io_error.h"
#include "platform/translation.h"

namespace romwriter {
namespace {

namespace fs = std::filesystem;

// Compares the extension case-insensitively, so "MAME.XML" and "list.Dat" both count. A name with
// no extension gives an empty string and is refused.
bool IsDatabaseFileName(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".xml" || extension == ".dat";
}

// On failure `error` is set and the returned count means nothing; Add checks the error before the
// value is kept.
std::int64_t ModifiedTime(const fs::directory_entry& entry, std::error_code& error) {
  return entry.last_write_time(error).time_since_epoch().count();
}

// Maps the system error to the program's own I/O error text for that path.
std::string ReasonOf(const std::error_code& error, const std::string& path) {
  return IoErrorText(IoErrorForPath(error.value(), path).code);
}

class Lister {
 public:
  explicit Lister(DatabaseListing& listing) : listing_(listing) {}

  // A file named directly is taken whatever its extension (`named` true). Only files found inside
  // a folder must end in .xml or .dat.
  void AddDatabases(const std::string& given) {
    const fs::path root = AbsolutePath(given);
    Walk(root, [&](const fs::directory_entry& entry, bool named) {
      if (!named && !IsDatabaseFileName(entry.path())) return;
      Add(entry, DatabaseSource::Kind::DatabaseFile, entry.path().string(), {});
    });
  }

  // Files that cannot be sized, or that are larger than kLargestIndexedRom, are passed over
  // without a problem entry.
  void AddRomFolder(const std::string& given) {
    const fs::path root = AbsolutePath(given);
    Walk(root, [&](const fs::directory_entry& entry, bool named) {
      std::error_code error;
      const std::uintmax_t size = entry.file_size(error);
      if (error || size > kLargestIndexedRom) return;
      // A file named on its own is known by its bare name. A file found in a folder is known by
      // its path relative to the root: root /roms and file /roms/a/b.bin give "a/b.bin".
      const fs::path inFolder = named ? entry.path().filename() : entry.path().lexically_relative(root);
      // Any hidden component leaves the file out. "/roms/.git/x" gives the parts ".git" and "x"
      // and stops at ".git".
      for (const fs::path& part : inFolder) {
        if (part.native().starts_with('.')) return;
      }
      // The database is the named file's folder, or the walked folder itself.
      Add(entry, DatabaseSource::Kind::RomFile,
          named ? root.parent_path().string() : root.string(), inFolder.string());
    });
  }

 private:
  // Calls `use` for the regular file `root`, named on its own, or for each regular file in the
  // folder `root` and below it.
  template <typename Use>
  void Walk(const fs::path& root, Use use) {
    // The order of checks matters. A regular file is used at once; a missing or unreadable path
    // becomes a problem; anything that is neither a file nor a folder becomes a problem; only then
    // is the tree walked.
    std::error_code error;
    const fs::directory_entry top(root, error);
    if (!error && top.is_regular_file(error)) {
      use(top, true);
      return;
    }
    if (error || !top.exists(error)) {
      // exists() returning false sets no error, so a missing path is given ENOENT to get a reason
      // text.
      if (!error) error = std::make_error_code(std::errc::no_such_file_or_directory);
      listing_.problems.push_back({root.string(), ReasonOf(error, root.string())});
      return;
    }
    if (!top.is_directory(error)) {
      listing_.problems.push_back(
          {root.string(), Translate("ファイルでもフォルダでもありません")});
      return;
    }
    // Subfolders that deny permission are skipped. Any other error ends the walk and is reported
    // once for the root; files already handed to `use` are kept.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
      // A file whose type cannot be read is passed over. Its error is kept apart so it does not
      // end the walk.
      std::error_code kind;
      if (it->is_regular_file(kind)) use(*it, false);
    }
    if (error) listing_.problems.push_back({root.string(), ReasonOf(error, root.string())});
  }

  // A file whose size or time cannot be read becomes a problem instead of a source, so every
  // source carries both values.
  void Add(const fs::directory_entry& entry, DatabaseSource::Kind kind, std::string database,
           std::string nameInFolder) {
    std::error_code error;
    DatabaseSource source;
    source.kind = kind;
    source.path = entry.path().string();
    // For a database file the `database` argument is ignored and the file's own path is used.
    source.database = kind == DatabaseSource::Kind::DatabaseFile ? source.path : std::move(database);
    source.nameInFolder = std::move(nameInFolder);
    source.size = entry.file_size(error);
    if (!error) source.modified = ModifiedTime(entry, error);
    if (error) {
      listing_.problems.push_back({source.path, ReasonOf(error, source.path)});
      return;
    }
    listing_.sources.push_back(std::move(source));
  }

  DatabaseListing& listing_;
};

}  // namespace

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error).lexically_normal();
  // lexically_normal leaves a trailing separator as an empty filename: "/data/roms/" stays
  // "/data/roms/" and is cut to "/data/roms". The root "/" has no relative path and is kept whole.
  if (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
  return absolute.string();
}

DatabaseListing ListDatabaseSources(const DatabaseChoice& choice) {
  DatabaseListing listing;
  Lister lister(listing);
  for (const std::string& database : choice.databases) lister.AddDatabases(database);
  for (const std::string& folder : choice.romFolders) lister.AddRomFolder(folder);
  // Sorting by kind and path puts both copies of a file reached twice next to each other, which
  // std::unique needs.
  std::sort(listing.sources.begin(), listing.sources.end(),
            [](const DatabaseSource& a, const DatabaseSource& b) {
              return std::tie(a.kind, a.path) < std::tie(b.kind, b.path);
            });
  // A file reached twice (a folder and a file in it, both given) is read once.
  listing.sources.erase(std::unique(listing.sources.begin(), listing.sources.end(),
                                    [](const DatabaseSource& a, const DatabaseSource& b) {
                                      return a.kind == b.kind && a.path == b.path;
                                    }),
                        listing.sources.end());
  return listing;
}

}  // namespace romwriter
