#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "platform/regular_file.h"
#include "platform/unique_fd.h"

namespace romwriter {
namespace {

std::nullopt_t Fail(int code, std::error_code& error) {
  error = {code, std::system_category()};
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t limit,
                                           std::error_code& error) {
  // Non-blocking, so that opening a pipe with no writer does not wait for one.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) return std::string();
    return Fail(errno, error);
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Fail(errno, error);
  if (!S_ISREG(info.st_mode)) return Fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, error);
  if (static_cast<std::uintmax_t>(info.st_size) > limit) return Fail(EFBIG, error);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::array<char, 64 * 1024> chunk;
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
    if (got == 0) return bytes;
    if (got < 0) {
      if (errno == EINTR) continue;
      return Fail(errno, error);
    }
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
    // A file that grows while it is read is held to the limit too.
    if (bytes.size() > limit) return Fail(EFBIG, error);
  }
}

}  // namespace romwriter
