#include "serial/serial_devices.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "platform/unique_fd.h"
#include "serial/natural_order.h"
#include "serial/serial_device_description.h"

namespace romwriter {
namespace {

constexpr std::string_view kUartPrefix = "ttyS";
constexpr std::array<std::string_view, 3> kDevicePrefixes{kUartPrefix, "ttyUSB", "ttyACM"};

bool IsSerialDeviceName(std::string_view name) {
  return std::ranges::any_of(kDevicePrefixes, [&](std::string_view prefix) {
    return name.size() > prefix.size() && name.starts_with(prefix);
  });
}

}  // namespace

bool HasUart(const std::string& path) {
  // Non-blocking, so that a port waiting for carrier does not hold the listing.
  const UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  serial_struct info{};
  if (!fd || ioctl(fd.get(), TIOCGSERIAL, &info) != 0) return true;
  return info.type != PORT_UNKNOWN;
}

std::vector<std::string> SerialDevicesAmong(std::string_view folder,
                                            const std::vector<std::string>& entries,
                                            const UartProbe& hasUart) {
  std::vector<std::string> names;
  for (const std::string& name : entries) {
    if (IsSerialDeviceName(name)) names.push_back(name);
  }
  std::ranges::sort(names, NaturalLess);
  std::vector<std::string> devices;
  for (const std::string& name : names) {
    std::string path = std::string(folder) + "/" + name;
    if (name.starts_with(kUartPrefix) && !hasUart(path)) continue;
    devices.push_back(std::move(path));
  }
  return devices;
}

std::vector<std::string> SerialDevices() {
  constexpr std::string_view kFolder = "/dev";
  std::vector<std::string> entries;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(kFolder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->is_character_file(error)) entries.push_back(entry->path().filename().string());
  }
  return SerialDevicesAmong(kFolder, entries, HasUart);
}

std::vector<DescribedSerialDevice> DescribedSerialDevices() {
  const std::filesystem::path sysfs = "/sys";
  std::vector<DescribedSerialDevice> devices;
  for (std::string& path : SerialDevices()) {
    const std::string name = std::filesystem::path(path).filename().string();
    devices.push_back({std::move(path), DescribeSerialDevice(sysfs, name)});
  }
  return devices;
}

}  // namespace romwriter
