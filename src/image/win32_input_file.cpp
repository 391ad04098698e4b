// The image file reader on Windows. File names are UTF-8 inside the program; the wide CRT
// calls reach every name. Failures carry the system's own error code, which is the code the
// error box names (2 no such file, 3 no such folder, 4 too many open files, 5 access denied,
// a folder included).
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "image/input_file.h"
#include "platform/win32_wide_text.h"

namespace romwriter {

std::variant<InputFile, IoError> InputFile::Open(const std::string& fileName) {
  int fd = -1;
  if (_wsopen_s(&fd, Utf8ToWide(fileName).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                0) != 0) {
    return IoErrorForPath(static_cast<int>(_doserrno), fileName);
  }
  InputFile file{UniqueFd(fd)};
  // A pipe or a device (CON, COM1) may never end or never send: an image is a file.
  if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != FILE_TYPE_DISK) {
    return IoError{kIoNotARegularFile};
  }
  return file;
}

std::optional<IoError> InputFile::ReadSome(std::span<char> buffer, std::size_t& count) {
  count = 0;
  const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(buffer.size(), INT_MAX));
  const int got = _read(fd_.get(), buffer.data(), chunk);
  if (got < 0) return IoError{static_cast<int>(_doserrno)};
  count = static_cast<std::size_t>(got);
  return std::nullopt;
}

}  // namespace romwriter
