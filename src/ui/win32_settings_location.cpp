// On Windows the settings file lives beside the program, as programs of its kind keep it there
// and a copy on a USB stick carries its settings along.
#include <string>

#include "ui/settings_location.h"

namespace romwriter {

std::string LocateSettingsFile(std::string_view programPath) { return SettingsPath(programPath); }

// The program's own folder exists already.
bool CreateSettingsFolder(std::string_view) { return true; }

}  // namespace romwriter
