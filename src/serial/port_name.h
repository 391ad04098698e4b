#pragma once

#include <string>
#include <string_view>

namespace romwriter {

// "COM1" to "COM256" name /dev/ttyS0 to /dev/ttyS255, as the Windows names of the same ports;
// any other text is a device path and stays as it is.
std::string DevicePath(std::string_view portname);

}  // namespace romwriter
