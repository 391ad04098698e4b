#pragma once

#include <optional>
#include <string>

#include "identify/database_sources.h"

namespace romwriter {

// The databases the user added in "ROMデータベース…", beside those always used (the user's
// folder and MAME's hash folder), kept in the settings file's own section "RomDatabases":
// Database1, Database2, … for database files and folders, RomFolder1, … for folders of ROM
// files.
DatabaseChoice ReadRomDatabaseSettings(const std::string& settingsPath);
// The databases the window names ROMs by: those always used that are there, then the added ones.
DatabaseChoice DatabasesInUse(const DatabaseChoice& added);

// std::nullopt when written, else the system's reason why the settings file cannot be written.
std::optional<std::string> WriteRomDatabaseSettings(const std::string& settingsPath,
                                                    const DatabaseChoice& added);

}  // namespace romwriter
