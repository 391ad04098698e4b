/*
 * Reads the /proc/self/exe link; on failure read_symlink returns an empty path.
 */
#include <filesystem>
#include <system_error>

#include "platform/running_program.h"

namespace romwriter {

std::string RunningProgramPath() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

}  // namespace romwriter
