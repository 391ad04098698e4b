#include "platform/linux_followed_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>

namespace romwriter {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit before ELOOP

std::error_code Error(int code) { return {code, std::system_category()}; }

// The descriptor that a link of /proc/<pid>/fd (or /dev/fd, /dev/stdout, which lead there)
// stands for, when it is one of this process's own. /dev/stdout of `>> log` is log opened for
// appending, of `| cat` a pipe with no path.
std::optional<int> OwnDescriptorLink(const std::string& path) {
  std::error_code error;
  const fs::path folder = fs::canonical(fs::path(path).parent_path(), error);
  if (error || folder != fs::path("/proc") / std::to_string(::getpid()) / "fd") return std::nullopt;
  const std::string name = fs::path(path).filename().string();
  int fd = -1;
  const auto [end, parsed] = std::from_chars(name.data(), name.data() + name.size(), fd);
  if (parsed != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return fd;
}

bool ProtectedLink(const std::string& path) {
  struct stat link {};
  struct stat folder {};
  const std::string folderPath = fs::path(path).parent_path().string();
  if (::lstat(path.c_str(), &link) != 0 ||
      ::stat(folderPath.empty() ? "." : folderPath.c_str(), &folder) != 0) {
    return false;
  }
  const bool sharedSticky = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  return sharedSticky && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
}

}  // namespace

std::error_code FollowLinks(std::string& path, std::optional<int>& descriptor) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return {};
    descriptor = OwnDescriptorLink(path);
    if (descriptor) return {};
    if (ProtectedLink(path)) return Error(EACCES);
    fs::path target = fs::read_symlink(path, error);
    if (error) return error;
    if (target.is_relative()) target = fs::path(path).parent_path() / target;
    path = target.string();
  }
  return Error(ELOOP);
}

}  // namespace romwriter
