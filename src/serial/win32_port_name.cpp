#include "serial/port_name.h"

namespace romwriter {

std::string DevicePath(std::string_view portname) {
  // "COM10" and above exist only in the device namespace; the lower ones are found there too.
  if (portname.starts_with("\\\\")) return std::string(portname);
  return "\\\\.\\" + std::string(portname);
}

}  // namespace romwriter
