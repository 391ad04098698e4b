/*
 * Asks for the executable's name in a buffer of MAX_PATH characters, doubling the buffer while the
 * name fills it.
 */
#include <windows.h>

#include "platform/running_program.h"
#include "platform/win32_wide_text.h"

namespace romwriter {

std::string RunningProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A length equal to the buffer size means the name was cut short; 260 of 260 retries with 520.
    if (length < path.size()) {
      path.resize(length);
      return WideToUtf8(path);
    }
    path.resize(path.size() * 2);  // cut short: try a larger buffer
  }
}

}  // namespace romwriter
