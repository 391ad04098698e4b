#pragma once

#include <string>
#include <string_view>

namespace romwriter {

// Why the port `portname` would not open, for the user in the program's language whatever the
// system's: it names the port and the device it stands for, then gives the reason for the
// system's `error` (errno on Linux, GetLastError on Windows), such as
// "COM3 (/dev/ttyS2) を開けません: そのようなファイルやディレクトリはありません", or
// "COM3 (/dev/ttyS2) は他のプログラムが使用中です" for a port another program holds. On Linux,
// when the user lacks the permission, it goes on to name the group owning the device, as
// joining that group is the usual fix.
std::string OpenFailureReason(int error, std::string_view portname);

}  // namespace romwriter
