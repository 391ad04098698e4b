#include "image/io_error.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

namespace romwriter {
namespace {

// No Windows file system keeps a longer name; some report such a name as merely absent.
constexpr std::size_t kLongestNameComponent = 255;

bool HasOverlongComponent(std::string_view fileName) {
  std::size_t length = 0;
  for (const char c : fileName) {
    length = (c == '\\' || c == '/') ? 0 : length + 1;
    if (length > kLongestNameComponent) return true;
  }
  return false;
}

}  // namespace

// Windows refuses a name it cannot hold (too long, bad characters) in several ways; all are
// code 3, as Linux tells them too.
IoError IoErrorForPath(int code, const std::string& fileName) {
  switch (static_cast<DWORD>(code)) {
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return IoError{kIoBadFileName};
    case ERROR_FILE_NOT_FOUND:
      if (HasOverlongComponent(fileName)) return IoError{kIoBadFileName};
      break;
  }
  return IoError{code};
}

}  // namespace romwriter
