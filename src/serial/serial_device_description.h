#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace romwriter {

// What the system says of a serial device: the driver that serves it and, for one on USB, the
// USB device's vendor and product. Any of them may be empty, when the system does not say.
struct SerialDeviceDescription {
  std::string driver;        // "ftdi_sio", "cdc_acm", "serial8250"
  std::string usbVendorId;   // four hexadecimal digits, "0403"
  std::string usbProductId;  // "6001"
  std::string manufacturer;  // "FTDI"
  std::string product;       // "FT232R USB UART"
};

struct DescribedSerialDevice {
  std::string path;  // "/dev/ttyUSB0"
  SerialDeviceDescription description;
};

// Reads the description of the terminal device `name` ("ttyUSB0") from the sysfs tree at
// `sysfs` ("/sys"): the driver from class/tty/<name>/device/driver (for the serial core's own
// devices, from the nearest device above them whose driver is of another bus), the USB fields
// from the nearest device above it in sysfs's devices tree that has an idVendor file.
SerialDeviceDescription DescribeSerialDevice(const std::filesystem::path& sysfs,
                                             std::string_view name);

// The description on one line, its parts apart by ", ": "ftdi_sio, USB 0403:6001, FTDI
// FT232R USB UART". Empty when nothing is known.
std::string DescriptionText(const SerialDeviceDescription& description);

// SerialDevices(), each with what the system says of it: on Linux what /sys says; on
// Windows nothing yet, the registry's list of ports names no driver or USB device.
std::vector<DescribedSerialDevice> DescribedSerialDevices();

}  // namespace romwriter
