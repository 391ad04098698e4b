#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace romwriter {

// The databases the user chose: database files or folders of them, and folders of ROM files.
struct DatabaseChoice {
  std::vector<std::string> databases;
  std::vector<std::string> romFolders;

  bool operator==(const DatabaseChoice&) const = default;
  bool Empty() const { return databases.empty() && romFolders.empty(); }
};

// One file the index is built from, with what tells whether it changed since.
struct DatabaseSource {
  enum class Kind : std::uint8_t { DatabaseFile, RomFile };
  Kind kind = Kind::DatabaseFile;
  std::string path;
  // What matches name: the database file itself, or a ROM file's folder and its path there.
  std::string database;
  std::string nameInFolder;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds of the file system's clock

  bool operator==(const DatabaseSource&) const = default;
};

// A file or folder that is not used, and why.
struct DatabaseProblem {
  std::string path;
  std::string reason;

  bool operator==(const DatabaseProblem&) const = default;
};

struct DatabaseListing {
  std::vector<DatabaseSource> sources;
  std::vector<DatabaseProblem> problems;
};

// The files of the chosen databases. A folder of databases gives its .xml and .dat files, in
// its subfolders too, and passes anything else over quietly (MAME's hash folder holds a .dtd
// and .hsi files); a file named on its own is read whatever its name. A folder of ROM files
// gives every file of at most kLargestIndexedRom bytes, hidden ones (a name beginning with ".")
// left out. Paths are absolute, so the same choice made from another folder finds the same
// cache; each list comes sorted.
DatabaseListing ListDatabaseSources(const DatabaseChoice& choice);

// The path as those lists give it: absolute, without "." or ".." parts or a trailing "/".
std::string AbsolutePath(const std::string& path);

}  // namespace romwriter
