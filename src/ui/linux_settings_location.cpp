#include "ui/settings_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/xdg_base_folder.h"

namespace romwriter {
namespace {

constexpr std::string_view kFolderName = "romwriter";

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string_view NameOf(std::string_view path) { return path.substr(path.find_last_of('/') + 1); }

bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string ChooseSettingsPath(std::string_view programPath, const SettingsPlaces& places) {
  const std::string beside = SettingsPath(programPath);
  // /usr belongs to the package manager: root may write /usr/bin, but a file made there would
  // then be every user's settings file, and one they cannot write.
  const bool installed = programPath.starts_with("/usr/");
  if (!installed && (places.fileBesideProgram || places.programFolderWritable)) return beside;

  const std::string configHome = XdgBaseFolder(places.xdgConfigHome, places.home, ".config");
  if (configHome.empty()) return beside;
  return configHome + '/' + std::string(kFolderName) + '/' + std::string(NameOf(beside));
}

SettingsPlaces ObserveSettingsPlaces(std::string_view programPath) {
  const std::string beside = SettingsPath(programPath);
  std::error_code error;
  return SettingsPlaces{
      .fileBesideProgram = std::filesystem::exists(beside, error),
      .programFolderWritable = access(FolderOf(beside).c_str(), W_OK) == 0,
      .xdgConfigHome = EnvironmentValue("XDG_CONFIG_HOME"),
      .home = HomeFolder(),
  };
}

std::string LocateSettingsFile(std::string_view programPath) {
  return ChooseSettingsPath(programPath, ObserveSettingsPlaces(programPath));
}

bool CreateSettingsFolder(std::string_view settingsPath) {
  const std::string folder = FolderOf(settingsPath);
  // mkdir one level at a time, so that every folder made here gets 0700, as the base
  // directory rules ask of configuration folders.
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    if (mkdir(part.c_str(), 0700) != 0 && !IsFolder(part)) return false;
    if (end == std::string::npos) return true;
  }
}

}  // namespace romwriter
