#pragma once

#include <string>

namespace romwriter {

// The system's own text for the reason a port could not be opened (errno on Linux,
// GetLastError on Windows), with a hint at the usual fix where there is one; UTF-8.
std::string PortOpenErrorText(int error, const std::string& portname);

}  // namespace romwriter
