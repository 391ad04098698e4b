#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "image/input_file.h"

namespace romwriter {

// Non-blocking, so that a pipe with no writer is refused rather than waited on; no retry on
// EINTR, so that Ctrl-C ends the open as the user meant.
std::variant<InputFile, IoError> InputFile::Open(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return IoErrorForPath(errno, fileName);
  InputFile file{UniqueFd(fd)};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return IoErrorFromErrno(errno);
  // Linux opens a folder for reading; Windows refuses it as access denied, before the
  // load has touched the image.
  if (S_ISDIR(info.st_mode)) return IoError{kIoAccessDenied};
  // A pipe may never end or never send, a device such as /dev/zero never ends: an image is
  // a file.
  if (!S_ISREG(info.st_mode)) return IoError{kIoNotARegularFile};
  return file;
}

// A signal ends the read (EINTR): the command that the user stopped goes no further.
std::optional<IoError> InputFile::ReadSome(std::span<char> buffer, std::size_t& count) {
  count = 0;
  const ssize_t got = ::read(fd_.get(), buffer.data(), buffer.size());
  if (got < 0) return IoErrorFromErrno(errno);
  count = static_cast<std::size_t>(got);
  return std::nullopt;
}

}  // namespace romwriter
