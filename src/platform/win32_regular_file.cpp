/*
 * Reads a whole file in 4096-byte chunks through a handle that others may keep reading and writing
 * meanwhile. A missing file reads as empty, and anything other than a disk file fails with
 * ERROR_INVALID_PARAMETER.
 */
#include <windows.h>

#include <array>

#include "platform/regular_file.h"
#include "platform/win32_unique_handle.h"
#include "platform/win32_wide_text.h"

namespace romwriter {
namespace {

std::nullopt_t Fail(DWORD code, std::error_code& error) {
  error = {static_cast<int>(code), std::system_category()};
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t limit,
                                           std::error_code& error) {
  const UniqueHandle file(CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return std::string();
    return Fail(GetLastError(), error);
  }
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return Fail(ERROR_INVALID_PARAMETER, error);
  std::string bytes;
  std::array<char, 4096> chunk;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
      return Fail(GetLastError(), error);
    }
    // ReadFile reporting zero bytes is the end of the file.
    if (got == 0) return bytes;
    bytes.append(chunk.data(), got);
    // The limit is checked only as bytes arrive, so a chunk can pass it. With a limit of 5000, a
    // 5001-byte file fails after its second chunk, at 5001 bytes.
    if (bytes.size() > limit) return Fail(ERROR_FILE_TOO_LARGE, error);
  }
}

}  // namespace romwriter
