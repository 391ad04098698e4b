#pragma once

#include <string>
#include <string_view>

namespace romwriter {

// The system's reason `error` (errno on Linux, GetLastError on Windows) for a port that would
// not open, for the user, with a hint at the usual fix where there is one. On Linux, when the
// user lacks the permission, it goes on to name the group owning the device that `portname`
// stands for (COMn included), as joining that group is the usual fix.
std::string OpenFailureReason(int error, std::string_view portname);

}  // namespace romwriter
