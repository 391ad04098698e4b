#include "serial/open_failure_reason.h"

#include <windows.h>

#include <string>

#include "platform/win32_wide_text.h"

namespace romwriter {
namespace {

// The system's message in the user's language, without the line break it ends with.
std::string SystemMessage(DWORD error) {
  wchar_t* message = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  if (length == 0) return "Windows error " + std::to_string(error);
  std::wstring text(message, length);
  LocalFree(message);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.pop_back();
  }
  return WideToUtf8(text);
}

}  // namespace

std::string OpenFailureReason(int error, std::string_view) {
  std::string text = SystemMessage(static_cast<DWORD>(error));
  // A port opens for one program at a time: a terminal program or another writer tool is
  // the usual holder.
  if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
    text += "（ほかのプログラムが使用中かもしれません）";
  }
  return text;
}

}  // namespace romwriter
