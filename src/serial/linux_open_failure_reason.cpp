#include "serial/open_failure_reason.h"

#include <grp.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "serial/port_name.h"

namespace romwriter {
namespace {

std::string PermissionHint(std::string_view portname) {
  struct stat device {};
  const group* owner =
      stat(DevicePath(portname).c_str(), &device) == 0 ? getgrgid(device.st_gid) : nullptr;
  if (!owner) return "（デバイスを所有するグループへの参加が必要かもしれません）";
  return std::string("（デバイスを所有するグループ「") + owner->gr_name +
         "」への参加が必要かもしれません）";
}

}  // namespace

std::string OpenFailureReason(int error, std::string_view portname) {
  std::string text = std::strerror(error);
  if (error == EACCES || error == EPERM) text += PermissionHint(portname);
  return text;
}

}  // namespace romwriter
