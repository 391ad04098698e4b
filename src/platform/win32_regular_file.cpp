#include <windows.h>

#include <array>

#include "platform/regular_file.h"
#include "platform/win32_unique_handle.h"
#include "platform/win32_wide_text.h"

namespace romwriter {

std::optional<std::string> ReadRegularFile(const std::string& path) {
  const UniqueHandle file(CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return std::string();
    return std::nullopt;
  }
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;
  std::string bytes;
  std::array<char, 4096> chunk;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
      return std::nullopt;
    }
    if (got == 0) return bytes;
    bytes.append(chunk.data(), got);
  }
}

}  // namespace romwriter
