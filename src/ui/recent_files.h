#pragma once

#include <optional>
#include <string>
#include <vector>

namespace romwriter {

// The image files the user chose last, newest first, kept in the settings file in a section
// of their own ("RecentFiles", keys File1 to File8) beside the window's three keys.
inline constexpr std::size_t kRecentFileCount = 8;

std::vector<std::string> ReadRecentFiles(const std::string& settingsPath);
// std::nullopt when written, else the system's reason why the settings file cannot be written.
std::optional<std::string> WriteRecentFiles(const std::string& settingsPath,
                                            const std::vector<std::string>& files);

// The list with `file` in front, once, and no more than kRecentFileCount names.
std::vector<std::string> WithRecentFile(std::vector<std::string> files, const std::string& file);

}  // namespace romwriter
