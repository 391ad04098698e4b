// On Windows the settings file lives beside the program, as programs of its kind keep it there
// and a copy on a USB stick carries its settings along.
#include <windows.h>

#include <string>

#include "platform/win32_wide_text.h"
#include "ui/settings_location.h"

namespace romwriter {

std::string LocateSettingsFile(std::string_view programPath) { return SettingsPath(programPath); }

std::string RunningProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return WideToUtf8(path);
    }
    path.resize(path.size() * 2);  // cut short: try a larger buffer
  }
}

// The program's own folder exists already.
bool CreateSettingsFolder(std::string_view) { return true; }

}  // namespace romwriter
