#include "virtualwriter/chip_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace romwriter::virtualwriter {

bool LoadChipFile(const std::string& path, std::span<std::uint8_t> chip, std::string& error) {
  std::fill(chip.begin(), chip.end(), 0xFF);
  std::error_code exists;
  if (!std::filesystem::exists(path, exists) && !exists) return true;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open the chip file " + path;
    return false;
  }
  file.read(reinterpret_cast<char*>(chip.data()), static_cast<std::streamsize>(chip.size()));
  if (file.bad()) {
    error = "cannot read the chip file " + path;
    return false;
  }
  return true;
}

bool SaveChipFile(const std::string& path, std::span<const std::uint8_t> chip, std::string& error) {
  const std::string temporary = path + ".new";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(chip.data()),
               static_cast<std::streamsize>(chip.size()));
    file.close();
    if (!file) {
      std::remove(temporary.c_str());
      error = "cannot write the chip file " + temporary;
      return false;
    }
  }
  std::error_code renamed;
  std::filesystem::rename(temporary, path, renamed);
  if (renamed) {
    std::remove(temporary.c_str());
    error = "cannot replace the chip file " + path + ": " + renamed.message();
    return false;
  }
  return true;
}

}  // namespace romwriter::virtualwriter
