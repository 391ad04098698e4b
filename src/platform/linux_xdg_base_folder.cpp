/*
 * An absolute environment value wins; otherwise the folder is a path under home; otherwise the
 * result is empty. Home is HOME when that is absolute, otherwise the password entry of the real
 * user.
 */
#include "platform/xdg_base_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace romwriter {
namespace {

bool IsAbsolute(const std::optional<std::string>& path) {
  return path && !path->empty() && path->front() == '/';
}

}  // namespace

std::string XdgBaseFolder(const std::optional<std::string>& variable,
                          const std::optional<std::string>& home, std::string_view underHome) {
  // A relative or empty value is ignored. For example, with home "/home/a" and underHome
  // ".config", the result is "/home/a/.config".
  if (IsAbsolute(variable)) return *variable;
  if (IsAbsolute(home)) return *home + '/' + std::string(underHome);
  return {};
}

std::string XdgBaseFolder(const char* variable, std::string_view underHome) {
  return XdgBaseFolder(EnvironmentValue(variable), HomeFolder(), underHome);
}

std::optional<std::string> HomeFolder() {
  std::optional<std::string> home = EnvironmentValue("HOME");
  if (IsAbsolute(home)) return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return std::string(entry->pw_dir);
  }
  return std::nullopt;
}

std::optional<std::string> EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  // A variable that is set but empty comes back as an empty string, which IsAbsolute then rejects.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace romwriter
