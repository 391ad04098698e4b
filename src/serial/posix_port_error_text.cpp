#include <grp.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "serial/port_error_text.h"

namespace romwriter {
namespace {

// Serial devices usually belong to a group such as dialout; naming it tells the user the fix.
std::string PermissionHint(const std::string& portName) {
  struct stat device {};
  const group* owner = stat(portName.c_str(), &device) == 0 ? getgrgid(device.st_gid) : nullptr;
  if (!owner) return "（デバイスを所有するグループへの参加が必要かもしれません）";
  return std::string("（デバイスを所有するグループ「") + owner->gr_name +
         "」への参加が必要かもしれません）";
}

}  // namespace

std::string PortOpenErrorText(int error, const std::string& portname) {
  std::string text = std::strerror(error);
  if (error == EACCES || error == EPERM) text += PermissionHint(portname);
  return text;
}

}  // namespace romwriter
