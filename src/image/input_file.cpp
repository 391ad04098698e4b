#include "image/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace romwriter {

std::variant<InputFile, IoError> InputFile::Open(const std::string& fileName) {
  int fd;
  do {
    fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return IoErrorForPath(errno, fileName);
  InputFile file(fd);
  // Linux opens a folder for reading; Windows refuses it as access denied, before the
  // load has touched the image.
  struct stat info {};
  if (::fstat(fd, &info) != 0) return IoErrorFromErrno(errno);
  if (S_ISDIR(info.st_mode)) return IoError{kIoAccessDenied};
  return file;
}

InputFile::InputFile(InputFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

// A close after reading cannot lose data, so its result tells nothing worth reporting.
InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<IoError> InputFile::ReadUpTo(std::span<std::uint8_t> buffer, std::size_t& count) {
  count = 0;
  while (count < buffer.size()) {
    const ssize_t got = ::read(fd_, buffer.data() + count, buffer.size() - count);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return IoErrorFromErrno(errno);
    }
    count += static_cast<std::size_t>(got);
  }
  return std::nullopt;
}

std::optional<IoError> InputFile::ReadToEnd(std::string& bytes) {
  constexpr std::size_t kChunk = 64 * 1024;
  for (;;) {
    const std::size_t oldSize = bytes.size();
    bytes.resize(oldSize + kChunk);
    std::size_t count = 0;
    std::optional<IoError> error =
        ReadUpTo(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()) + oldSize, kChunk), count);
    bytes.resize(oldSize + count);
    if (error) return error;
    if (count < kChunk) return std::nullopt;
  }
}

}  // namespace romwriter
