/*
 * Keeps the demo chip in a raw file between runs: loading starts from an erased chip and fills it
 * from the file, saving replaces the file whole; both report failure through `error` and return
 * false.
 */
#include "virtualwriter/chip_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/atomic_file.h"

namespace romwriter::virtualwriter {

bool LoadChipFile(const std::string& path, std::span<std::uint8_t> chip, std::string& error) {
  std::fill(chip.begin(), chip.end(), 0xFF);
  std::error_code statusError;
  const std::filesystem::file_status status = std::filesystem::status(path, statusError);
  // Any other status failure leaves the type none, which the next check reports.
  if (status.type() == std::filesystem::file_type::not_found) return true;
  // A pipe or a device would block the start or feed it without end.
  if (status.type() != std::filesystem::file_type::regular) {
    error = "the chip file " + path + " is not a regular file";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open the chip file " + path;
    return false;
  }
  file.read(reinterpret_cast<char*>(chip.data()), static_cast<std::streamsize>(chip.size()));
  // A file shorter than the chip sets eof and fail, not bad, so it still loads.
  if (file.bad()) {
    error = "cannot read the chip file " + path;
    return false;
  }
  return true;
}

bool SaveChipFile(const std::string& path, std::span<const std::uint8_t> chip, std::string& error) {
  const std::error_code saved = SaveFileAtomically(path, chip, NonRegularTarget::kRefuse);
  if (saved) {
    error = "cannot save the chip file " + path + ": " + saved.message();
    return false;
  }
  return true;
}

}  // namespace romwriter::virtualwriter
