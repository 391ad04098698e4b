#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux_followed_link.h"
#include "platform/shared_file.h"

namespace romwriter {
namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as for any new file

std::error_code Error(int code) { return {code, std::system_category()}; }
std::error_code LastError() { return Error(errno); }

std::error_code NotRegular(const struct stat& info) {
  return Error(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
}

}  // namespace

std::optional<SharedFile> SharedFile::Open(const std::string& path, std::error_code& error) {
  std::string target = path;
  std::optional<int> descriptor;
  if ((error = FollowLinks(target, descriptor))) return std::nullopt;
  // A descriptor's link stands for a terminal, a pipe or a file better named by its own path.
  if (descriptor) {
    error = Error(EINVAL);
    return std::nullopt;
  }
  // O_NONBLOCK: opening a pipe would otherwise wait for a reader. O_NOFOLLOW: a link put there
  // after the name was resolved is not followed.
  UniqueFd fd(::open(target.c_str(),
                     O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                     kNewFileMode));
  if (!fd) {
    // A pipe with no reader, or a device with nothing behind it.
    error = errno == ENXIO ? Error(EINVAL) : LastError();
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    error = LastError();
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    error = NotRegular(info);
    return std::nullopt;
  }
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = LastError();
    return std::nullopt;
  }
  error.clear();
  return SharedFile(std::move(fd));
}

std::error_code SharedFile::Lock() {
  while (::flock(file_.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return LastError();
  }
  return {};
}

void SharedFile::Unlock() { ::flock(file_.get(), LOCK_UN); }

bool SharedFile::IsAt(const std::string& path) const {
  struct stat named {};
  struct stat open {};
  return ::stat(path.c_str(), &named) == 0 && ::fstat(file_.get(), &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

std::error_code SharedFile::Size(std::uint64_t& size) const {
  struct stat info {};
  if (::fstat(file_.get(), &info) != 0) return LastError();
  size = static_cast<std::uint64_t>(info.st_size);
  return {};
}

std::error_code SharedFile::Append(std::string_view bytes) {
  std::uint64_t before = 0;
  if (std::error_code error = Size(before)) return error;
  while (!bytes.empty()) {
    const ssize_t written = ::write(file_.get(), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const std::error_code error = written < 0 ? LastError() : Error(ENOSPC);
      // A part of the bytes would be a broken line for every reader after it. The write's
      // error is what the caller must hear, whether or not the cut succeeds.
      [[maybe_unused]] const int cut = ::ftruncate(file_.get(), static_cast<off_t>(before));
      return error;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace romwriter
