#include <cerrno>
#include <filesystem>

#include "image/io_error.h"

namespace romwriter {
namespace {

bool FolderExists(const std::string& fileName) {
  std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
  if (folder.empty()) return true;
  std::error_code error;
  return std::filesystem::is_directory(folder, error);
}

}  // namespace

IoError IoErrorForPath(int err, const std::string& fileName) {
  if (err == ENOENT && !FolderExists(fileName)) return {kIoBadFileName};
  return IoErrorFromErrno(err);
}

}  // namespace romwriter
