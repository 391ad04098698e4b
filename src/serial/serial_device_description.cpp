#include "serial/serial_device_description.h"

#include <fstream>
#include <optional>

namespace romwriter {
namespace {

namespace fs = std::filesystem;

// A sysfs attribute's value without its line end; empty when the file is missing.
std::string Attribute(const fs::path& folder, std::string_view name) {
  std::ifstream in(folder / name);
  std::string value;
  std::getline(in, value);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.pop_back();
  return value;
}

// The USB device the terminal hangs from: a ttyACM's device is the USB interface, a ttyUSB's
// is the converter's port below the interface, so the search goes up the devices tree.
std::optional<fs::path> UsbDeviceAbove(const fs::path& device, const fs::path& devicesRoot) {
  std::error_code error;
  for (fs::path folder = device; folder.has_relative_path() && folder != devicesRoot;
       folder = folder.parent_path()) {
    if (fs::exists(folder / "idVendor", error)) return folder;
  }
  return std::nullopt;
}

// The driver that serves the port. Since Linux 6.5 a UART's tty hangs from the serial core's
// own port and controller devices (bus serial-base, drivers "port" and "ctrl"), which say
// nothing of the hardware: the driver that does is the one above them.
std::string DriverOf(const fs::path& device, const fs::path& devicesRoot) {
  std::error_code error;
  for (fs::path folder = device; folder.has_relative_path() && folder != devicesRoot;
       folder = folder.parent_path()) {
    const fs::path driver = fs::read_symlink(folder / "driver", error);
    if (error) return {};
    if (driver.parent_path().parent_path().filename() != "serial-base") {
      return driver.filename().string();
    }
  }
  return {};
}

}  // namespace

SerialDeviceDescription DescribeSerialDevice(const fs::path& sysfs, std::string_view name) {
  SerialDeviceDescription description;
  std::error_code error;
  const fs::path device = fs::canonical(sysfs / "class" / "tty" / name / "device", error);
  if (error) return description;
  const fs::path devicesRoot = fs::canonical(sysfs / "devices", error);
  if (error) return description;
  description.driver = DriverOf(device, devicesRoot);
  if (const std::optional<fs::path> usb = UsbDeviceAbove(device, devicesRoot)) {
    description.usbVendorId = Attribute(*usb, "idVendor");
    description.usbProductId = Attribute(*usb, "idProduct");
    description.manufacturer = Attribute(*usb, "manufacturer");
    description.product = Attribute(*usb, "product");
  }
  return description;
}

std::string DescriptionText(const SerialDeviceDescription& description) {
  std::string text;
  const auto add = [&](std::string_view separator, const std::string& part) {
    if (part.empty()) return;
    if (!text.empty()) text += separator;
    text += part;
  };
  add(", ", description.driver);
  if (!description.usbVendorId.empty()) {
    add(", ", "USB " + description.usbVendorId + ':' + description.usbProductId);
  }
  add(", ", description.manufacturer);
  add(description.manufacturer.empty() ? ", " : " ", description.product);
  return text;
}

}  // namespace romwriter
