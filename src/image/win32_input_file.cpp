// The image file reader on Windows. File names are UTF-8 inside the program; the wide CRT
// calls reach every name. Failures carry the system's own error code, which is the code the
// error box names (2 no such file, 3 no such folder, 4 too many open files, 5 access denied,
// a folder included).
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <utility>

#include "image/input_file.h"
#include "image/win32_io_error.h"
#include "platform/win32_wide_text.h"

namespace romwriter {

std::variant<InputFile, IoError> InputFile::Open(const std::string& fileName) {
  int fd = -1;
  if (_wsopen_s(&fd, Utf8ToWide(fileName).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                0) != 0) {
    return IoErrorFromSystemCode(_doserrno, fileName);
  }
  return InputFile(fd);
}

InputFile::InputFile(InputFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) _close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

// A close after reading cannot lose data, so its result tells nothing worth reporting.
InputFile::~InputFile() {
  if (fd_ >= 0) _close(fd_);
}

std::optional<IoError> InputFile::ReadUpTo(std::span<std::uint8_t> buffer, std::size_t& count) {
  count = 0;
  while (count < buffer.size()) {
    const unsigned chunk =
        static_cast<unsigned>(std::min<std::size_t>(buffer.size() - count, INT_MAX));
    const int got = _read(fd_, buffer.data() + count, chunk);
    if (got == 0) break;
    if (got < 0) return IoError{static_cast<int>(_doserrno)};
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
