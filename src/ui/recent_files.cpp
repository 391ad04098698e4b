/*
 * Keeps the recently chosen image files in a settings section of their own, one key per slot
 * counted from File1. Reading skips empty slots, and writing empties any slot the list no longer
 * reaches. WithRecentFile moves a chosen name to the front of the list.
 */
#include "ui/recent_files.h"

#include <algorithm>

#include "ui/ini_file.h"

namespace romwriter {
namespace {

constexpr std::string_view kSection = "RecentFiles";

// Keys count from one: index 0 is File1 and index 7 is File8.
std::string Key(std::size_t index) { return "File" + std::to_string(index + 1); }

}  // namespace

std::vector<std::string> ReadRecentFiles(const std::string& settingsPath) {
  const IniFile ini(settingsPath);
  std::vector<std::string> files;
  for (std::size_t index = 0; index < kRecentFileCount; ++index) {
    std::string file = ini.readString(kSection, Key(index), "");
    // An empty or missing key is skipped rather than ending the read, so a gap in the stored slots
    // does not lose the names after it.
    if (!file.empty()) files.push_back(std::move(file));
  }
  return files;
}

std::optional<std::string> WriteRecentFiles(const std::string& settingsPath,
                                            const std::vector<std::string>& files) {
  IniFile ini(settingsPath);
  for (std::size_t index = 0; index < kRecentFileCount; ++index) {
    // A shorter list than the one stored empties the keys it no longer fills; a settings file
    // that never had a list gets none.
    if (index >= files.size() && !ini.readValue(kSection, Key(index))) continue;
    const std::string file = index < files.size() ? files[index] : std::string();
    if (!ini.writeString(kSection, Key(index), file)) return ini.writeError();
  }
  return std::nullopt;
}

std::vector<std::string> WithRecentFile(std::vector<std::string> files, const std::string& file) {
  // Removing every copy first keeps each name once: [a, b, c] with b gives [b, a, c], and the
  // resize then drops the oldest names past the limit.
  std::erase(files, file);
  files.insert(files.begin(), file);
  if (files.size() > kRecentFileCount) files.resize(kRecentFileCount);
  return files;
}

}  // namespace romwriter
