#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace romwriter {

// A base folder as freedesktop.org's base directory rules set it: the variable's value when it
// is an absolute path, else `underHome` below the home folder; empty when there is neither.
std::string XdgBaseFolder(const std::optional<std::string>& variable,
                          const std::optional<std::string>& home, std::string_view underHome);

// The base folder that the variable names on this machine, for this user.
std::string XdgBaseFolder(const char* variable, std::string_view underHome);

// $HOME when it is an absolute path, else the user's home folder in the password database.
std::optional<std::string> HomeFolder();

// The variable's value; nothing when it is unset.
std::optional<std::string> EnvironmentValue(const char* name);

}  // namespace romwriter
