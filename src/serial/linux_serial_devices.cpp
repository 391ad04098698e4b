/*
 * Lists serial devices by scanning /dev for character files whose names start with ttyS, ttyUSB or
 * ttyACM, sorting them naturally and dropping ttyS entries that sysfs reports as having no UART.
 * SerialDevicesAmong holds the filtering and takes the probe as a parameter; SerialDevices
 * supplies the real listing and /sys probe, and DescribedSerialDevices pairs each path with its
 * sysfs description.
 */
#include "serial/serial_devices.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "serial/natural_order.h"
#include "serial/serial_device_description.h"

namespace romwriter {
namespace {

constexpr std::string_view kUartPrefix = "ttyS";
constexpr std::array<std::string_view, 3> kDevicePrefixes{kUartPrefix, "ttyUSB", "ttyACM"};

// The name must be longer than the prefix, so a bare "ttyS" is ignored.
bool IsSerialDeviceName(std::string_view name) {
  return std::ranges::any_of(kDevicePrefixes, [&](std::string_view prefix) {
    return name.size() > prefix.size() && name.starts_with(prefix);
  });
}

}  // namespace

// Only a readable type of 0 means no UART; a missing or unreadable file keeps the device listed.
bool HasUart(const std::filesystem::path& sysfs, const std::string& name) {
  std::ifstream typeFile(sysfs / "class" / "tty" / name / "type");
  int type = -1;
  return !(typeFile >> type) || type != 0;
}

std::vector<std::string> SerialDevicesAmong(std::string_view folder,
                                            const std::vector<std::string>& entries,
                                            const UartProbe& hasUart) {
  std::vector<std::string> names;
  for (const std::string& name : entries) {
    if (IsSerialDeviceName(name)) names.push_back(name);
  }
  // Sorting comes first, so the paths come out in natural order, ttyS2 before ttyS10.
  std::ranges::sort(names, NaturalLess);
  std::vector<std::string> devices;
  for (const std::string& name : names) {
    // Only ttyS names are probed; USB and ACM devices are listed unchecked.
    if (name.starts_with(kUartPrefix) && !hasUart(name)) continue;
    devices.push_back(std::string(folder) + "/" + name);
  }
  return devices;
}

const std::filesystem::path kSysfs = "/sys";

std::vector<std::string> SerialDevices() {
  constexpr std::string_view kFolder = "/dev";
  std::vector<std::string> entries;
  std::error_code error;
  // An error opening or advancing the iterator ends the scan with the names gathered so far; a
  // missing /dev gives an empty list.
  for (std::filesystem::directory_iterator entry(kFolder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->is_character_file(error)) entries.push_back(entry->path().filename().string());
  }
  return SerialDevicesAmong(kFolder, entries,
                            [](const std::string& name) { return HasUart(kSysfs, name); });
}

std::vector<DescribedSerialDevice> DescribedSerialDevices() {
  std::vector<DescribedSerialDevice> devices;
  for (std::string& path : SerialDevices()) {
    // DescribeSerialDevice gets the bare name, such as "ttyUSB0", not the path.
    const std::string name = std::filesystem::path(path).filename().string();
    devices.push_back({std::move(path), DescribeSerialDevice(kSysfs, name)});
  }
  return devices;
}

}  // namespace romwriter
