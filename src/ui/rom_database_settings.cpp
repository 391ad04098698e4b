/*
 * Stores the user's added databases and ROM folders as numbered keys in one settings section, and
 * merges them with the built-in databases. kLists pairs each key prefix with the DatabaseChoice
 * member it fills, so reading and writing walk both lists with the same code.
 */
#include "ui/rom_database_settings.h"

#include "identify/database_locations.h"
#include "ui/ini_file.h"

namespace romwriter {
namespace {

constexpr std::string_view kSection = "RomDatabases";

struct List {
  const char* key;
  // A pointer to member, applied to a DatabaseChoice with .* to reach the list that this key
  // prefix stands for.
  std::vector<std::string> DatabaseChoice::*paths;
};
constexpr List kLists[] = {{"Database", &DatabaseChoice::databases},
                           {"RomFolder", &DatabaseChoice::romFolders}};

std::string Key(const List& list, std::size_t index) {
  return list.key + std::to_string(index + 1);
}

}  // namespace

DatabaseChoice ReadRomDatabaseSettings(const std::string& settingsPath) {
  const IniFile ini(settingsPath);
  DatabaseChoice added;
  for (const List& list : kLists) {
    for (std::size_t index = 0;; ++index) {
      const std::optional<std::string> path = ini.readValue(kSection, Key(list, index));
      // Reading stops at the first missing or empty key: Database1, Database2 and an empty
      // Database3 give two paths, and Database4 is never read.
      if (!path || path->empty()) break;
      (added.*list.paths).push_back(*path);
    }
  }
  return added;
}

DatabaseChoice DatabasesInUse(const DatabaseChoice& added) {
  DatabaseChoice inUse = DefaultDatabases();
  inUse.databases.insert(inUse.databases.end(), added.databases.begin(), added.databases.end());
  // Only databases have built-in entries; ROM folders come from the added list alone.
  inUse.romFolders = added.romFolders;
  return inUse;
}

std::optional<std::string> WriteRomDatabaseSettings(const std::string& settingsPath,
                                                    const DatabaseChoice& added) {
  IniFile ini(settingsPath);
  for (const List& list : kLists) {
    const std::vector<std::string>& paths = added.*list.paths;
    // A shorter list than the one stored ends at an emptied key; a file that never had a list
    // gets none.
    for (std::size_t index = 0; index <= paths.size(); ++index) {
      if (index == paths.size() && !ini.readValue(kSection, Key(list, index))) break;
      if (!ini.writeString(kSection, Key(list, index), index < paths.size() ? paths[index] : "")) {
        return ini.writeError();
      }
    }
  }
  return std::nullopt;
}

}  // namespace romwriter
