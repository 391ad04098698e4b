#include "serial/open_failure_reason.h"

#include <windows.h>

#include <array>
#include <string>
#include <utility>

#include "platform/text_pattern.h"
#include "platform/translation.h"
#include "platform/win32_wide_text.h"
#include "serial/port_name.h"

namespace romwriter {
namespace {

// The system's Japanese texts for what opening a port commonly fails with, so that a system
// in another language puts no foreign text in the Japanese message box.
constexpr std::array<std::pair<DWORD, const char*>, 6> kReasons{{
    {ERROR_FILE_NOT_FOUND, "指定されたファイルが見つかりません。"},
    {ERROR_PATH_NOT_FOUND, "指定されたパスが見つかりません。"},
    {ERROR_INVALID_NAME,
     "ファイル名、ディレクトリ名、またはボリューム ラベルの構文が間違っています。"},
    {ERROR_GEN_FAILURE, "システムに接続されたデバイスが機能していません。"},
    {ERROR_INVALID_PARAMETER, "パラメーターが間違っています。"},
    {ERROR_DEVICE_NOT_CONNECTED, "デバイスが接続されていません。"},
}};

// The system's message in Japanese, when the system has it, without the line break it ends
// with.
std::string JapaneseSystemMessage(DWORD error) {
  wchar_t* message = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN),
      reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  if (length == 0) return FillIn(Translate("エラー番号 %1"), {std::to_string(error)});
  std::wstring text(message, length);
  LocalFree(message);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.pop_back();
  }
  return WideToUtf8(text);
}

std::string Reason(DWORD error) {
  for (const auto& [code, text] : kReasons) {
    if (code == error) return Translate(text);
  }
  return JapaneseSystemMessage(error);
}

}  // namespace

std::string OpenFailureReason(int error, std::string_view portname) {
  // A port opens for one program at a time, and the system answers another opener so: a
  // terminal program or another writer tool is the usual holder.
  if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
    return FillIn(Translate("%1 は他のプログラムが使用中です"), {PortLabel(portname)});
  }
  return FillIn(Translate("%1 を開けません: %2"),
                {PortLabel(portname), Reason(static_cast<DWORD>(error))});
}

}  // namespace romwriter
