/*
 * Builds the settings file's path from the program's path by replacing or appending its extension.
 */
#include "ui/settings_location.h"

namespace romwriter {

std::string SettingsPath(std::string_view programPath) {
  const std::size_t nameStart = programPath.find_last_of('/') + 1;
  const std::size_t dot = programPath.find_last_of('.');
  // A dot before the last slash belongs to a folder, so "/opt/rw.d/romwriter" gets ".ini"
  // appended.
  const bool hasExtension = dot != std::string_view::npos && dot >= nameStart;
  return std::string(programPath.substr(0, hasExtension ? dot : programPath.size())) + ".ini";
}

}  // namespace romwriter
