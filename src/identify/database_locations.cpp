/*
 * Finds the folders where ROM databases and the index cache live, by the XDG base-directory
 * variables. The user's own database folder lies under the data home, MAME hash folders under each
 * data directory, and the cache under the cache home. DefaultDatabases keeps only the folders that
 * exist, the user's first.
 */
#include "identify/database_locations.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/xdg_base_folder.h"

namespace romwriter {
namespace {

// The error_code overload makes a missing or unreadable path give false rather than throw. An
// empty path is false.
bool IsFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

std::string UserDatabaseFolder() {
  const std::string data = XdgBaseFolder("XDG_DATA_HOME", ".local/share");
  // An empty base folder stays empty, so callers can tell there is no folder.
  return data.empty() ? data : (std::filesystem::path(data) / "romwriter" / "databases").string();
}

std::vector<std::string> MameHashFolders() {
  const char* variable = std::getenv("XDG_DATA_DIRS");
  std::string_view folders =
      variable != nullptr && variable[0] != '\0' ? variable : "/usr/local/share:/usr/share";
  std::vector<std::string> found;
  while (!folders.empty()) {
    const std::string_view folder = folders.substr(0, folders.find(':'));
    // The min takes care of the last entry, which has no colon after it. For example,
    // "/opt/share::rel:/usr/share" yields "/opt/share", then "" and "rel" (skipped as not
    // absolute), then "/usr/share".
    folders.remove_prefix(std::min(folders.size(), folder.size() + 1));
    if (!folder.starts_with('/')) continue;
    const std::string hash = (std::filesystem::path(folder) / kMameHashBelowDataFolder).string();
    if (IsFolder(hash)) found.push_back(hash);
  }
  return found;
}

DatabaseChoice DefaultDatabases() {
  DatabaseChoice choice;
  if (const std::string user = UserDatabaseFolder(); IsFolder(user)) choice.databases.push_back(user);
  // Hash folders follow in the order of XDG_DATA_DIRS, after the user's folder.
  for (std::string& hash : MameHashFolders()) choice.databases.push_back(std::move(hash));
  return choice;
}

std::string IndexCacheFolder() {
  const std::string cache = XdgBaseFolder("XDG_CACHE_HOME", ".cache");
  // Empty when no cache base folder is found, as for the database folder.
  return cache.empty() ? cache : (std::filesystem::path(cache) / "romwriter").string();
}

}  // namespace romwriter
