#include "image/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace romwriter {

std::variant<InputFile, IoError> InputFile::Open(const std::string& fileName) {
  int fd;
  do {
    fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return IoErrorForPath(errno, fileName);
  InputFile file{UniqueFd(fd)};
  // Linux opens a folder for reading; Windows refuses it as access denied, before the
  // load has touched the image.
  struct stat info {};
  if (::fstat(fd, &info) != 0) return IoErrorFromErrno(errno);
  if (S_ISDIR(info.st_mode)) return IoError{kIoAccessDenied};
  return file;
}

std::optional<IoError> InputFile::ReadSome(std::span<char> buffer, std::size_t& count) {
  count = 0;
  for (;;) {
    const ssize_t got = ::read(fd_.get(), buffer.data(), buffer.size());
    if (got >= 0) {
      count = static_cast<std::size_t>(got);
      return std::nullopt;
    }
    if (errno != EINTR) return IoErrorFromErrno(errno);
  }
}

}  // namespace romwriter
