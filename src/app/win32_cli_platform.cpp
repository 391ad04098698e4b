#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "app/cli_platform.h"
#include "platform/win32_wide_text.h"

namespace romwriter::cli {
namespace {

// The console shows the texts (Japanese among them) as UTF-8, and the progress line's
// erase sequence as an erase rather than as characters.
void UseUtf8Console() {
  SetConsoleOutputCP(CP_UTF8);
  for (DWORD stream : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    HANDLE console = GetStdHandle(stream);
    DWORD mode = 0;
    if (GetConsoleMode(console, &mode)) {
      SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
  }
}

}  // namespace

std::span<const Command* const> PlatformCommands() { return {}; }

std::string_view PlatformUsageNote() {
  return "'simulate' (a virtual writer on a pseudo-terminal) and 'board' (board files and chip "
         "labels, with toml++ and cairo) exist only in the Linux build.\n";
}

void OutliveOutputReader() {}

// argv holds the arguments in the ANSI code page, which cannot spell every file name; the
// wide command line can.
std::vector<std::string> StartConsole(int, char**) {
  UseUtf8Console();
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(WideToUtf8(wide[i]));
  LocalFree(wide);
  return args;
}

}  // namespace romwriter::cli
