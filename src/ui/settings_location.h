#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace romwriter {

// The program's own path with ".ini" in place of its extension, or appended when it has none:
// the settings file beside the program.
std::string SettingsPath(std::string_view programPath);

// What decides where the settings file lives, gathered from the file system and the
// environment by ObserveSettingsPlaces, or set by hand in the tests.
struct SettingsPlaces {
  bool fileBesideProgram = false;      // the file of SettingsPath already exists
  bool programFolderWritable = false;  // the user may create files beside the program
  std::optional<std::string> xdgConfigHome = std::nullopt;
  std::optional<std::string> home = std::nullopt;
};

// Linux: beside the program when the file is already there or could be made there, so that a copy
// run from a build or USB folder keeps its settings with it; never for a program installed
// under /usr. Otherwise, as for an installed program, in the user's configuration folder:
// $XDG_CONFIG_HOME/romwriter, or
// ~/.config/romwriter when that variable is unset, empty or not an absolute path. The file's
// name is that of the file beside the program. Beside the program, too, when there is no home
// folder either: the write then fails and says which file it could not write.
std::string ChooseSettingsPath(std::string_view programPath, const SettingsPlaces& places);

// Linux: what the file system and the environment say about the places above.
SettingsPlaces ObserveSettingsPlaces(std::string_view programPath);

// The file the window reads and writes: ChooseSettingsPath for this machine and user on Linux,
// always the file beside the program on Windows.
std::string LocateSettingsFile(std::string_view programPath);

// Makes the settings file's folder (and its parents) when missing, private to the user as
// configuration folders are; false when it cannot be made.
bool CreateSettingsFolder(std::string_view settingsPath);

}  // namespace romwriter
