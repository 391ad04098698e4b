#pragma once

#include <string>
#include <string_view>

#include "platform/translation.h"

namespace romwriter {

// The path the system opens for the port name the user gave.
// Linux: "COM1" to "COM256" name /dev/ttyS0 to /dev/ttyS255, as the Windows names of the same
// ports; any other text is a device path and stays as it is.
// Windows: the name goes into the device namespace ("\\.\COM10"), where every port is found,
// COM10 and above included; a name that is already a device or UNC path stays as it is.
std::string DevicePath(std::string_view portname);

// The port as a message names it: the name the user gave, and the device it stands for when
// that differs ("COM3 (/dev/ttyS2)").
inline std::string PortLabel(std::string_view portname) {
  if (portname.empty()) return Translate("（ポート名なし）");
  std::string device = DevicePath(portname);
  if (device == portname) return device;
  return std::string(portname) + " (" + device + ")";
}

}  // namespace romwriter
