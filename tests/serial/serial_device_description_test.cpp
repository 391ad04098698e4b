// The description of serial devices, read from sysfs trees built as the kernel lays them out.

#include "serial/serial_device_description.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "temp_dir.h"

namespace romwriter {
namespace {

namespace fs = std::filesystem;

// A sysfs tree of one terminal device: class/tty/<name>/device links to `device` below
// devices/; each of `drivers` gives a folder below devices/ a driver link to
// bus/<bus>/drivers/<driver>; `files` are attribute files under devices/.
struct FakeTty {
  std::string name;
  std::string device;                          // empty: no device link
  std::map<std::string, std::string> drivers;  // folder -> "bus/driver"
  std::map<std::string, std::string> files;
};

void Build(const fs::path& sysfs, const FakeTty& tty) {
  const fs::path classEntry = sysfs / "class" / "tty" / tty.name;
  fs::create_directories(classEntry);
  fs::create_directories(sysfs / "devices");
  for (const auto& [file, value] : tty.files) {
    fs::create_directories((sysfs / "devices" / file).parent_path());
    std::ofstream(sysfs / "devices" / file) << value << '\n';
  }
  if (tty.device.empty()) return;
  const fs::path device = sysfs / "devices" / tty.device;
  fs::create_directories(device);
  // Relative, as the kernel's links are.
  fs::create_symlink(fs::relative(device, classEntry), classEntry / "device");
  for (const auto& [folder, busDriver] : tty.drivers) {
    const std::string bus = busDriver.substr(0, busDriver.find('/'));
    const fs::path driver =
        sysfs / "bus" / bus / "drivers" / busDriver.substr(busDriver.find('/') + 1);
    fs::create_directories(driver);
    const fs::path owner = sysfs / "devices" / folder;
    fs::create_symlink(fs::relative(driver, owner), owner / "driver");
  }
}

struct DescriptionCase {
  std::string label;
  FakeTty tty;
  SerialDeviceDescription expected;
  std::string text;
};

class DescribeSerialDeviceTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(DescribeSerialDeviceTest, ReadsWhatTheSystemSays) {
  const DescriptionCase& c = GetParam();
  const test::TempDir dir;
  Build(dir.path(), c.tty);
  const SerialDeviceDescription found = DescribeSerialDevice(dir.path(), c.tty.name);
  EXPECT_EQ(found.driver, c.expected.driver);
  EXPECT_EQ(found.usbVendorId, c.expected.usbVendorId);
  EXPECT_EQ(found.usbProductId, c.expected.usbProductId);
  EXPECT_EQ(found.manufacturer, c.expected.manufacturer);
  EXPECT_EQ(found.product, c.expected.product);
  EXPECT_EQ(DescriptionText(found), c.text);
}

constexpr const char* kUsbDevice = "pci0000:00/0000:00:14.0/usb1/1-2";

INSTANTIATE_TEST_SUITE_P(
    Trees, DescribeSerialDeviceTest,
    ::testing::Values(
        // A USB converter: the tty's device is the converter's port, two levels below the
        // USB device, whose root hub above it has ids of its own.
        DescriptionCase{"UsbConverterPort",
                        {"ttyUSB0",
                         std::string(kUsbDevice) + "/1-2:1.0/ttyUSB0",
                         {{std::string(kUsbDevice) + "/1-2:1.0/ttyUSB0", "usb-serial/ftdi_sio"},
                          {std::string(kUsbDevice) + "/1-2:1.0", "usb/usbserial_generic"}},
                         {{"pci0000:00/0000:00:14.0/usb1/idVendor", "1d6b"},
                          {"pci0000:00/0000:00:14.0/usb1/idProduct", "0002"},
                          {std::string(kUsbDevice) + "/idVendor", "0403"},
                          {std::string(kUsbDevice) + "/idProduct", "6001"},
                          {std::string(kUsbDevice) + "/manufacturer", "FTDI"},
                          {std::string(kUsbDevice) + "/product", "FT232R USB UART"}}},
                        {"ftdi_sio", "0403", "6001", "FTDI", "FT232R USB UART"},
                        "ftdi_sio, USB 0403:6001, FTDI FT232R USB UART"},
        // A modem-class device: the tty's device is the USB interface itself.
        DescriptionCase{"UsbInterface",
                        {"ttyACM0",
                         std::string(kUsbDevice) + "/1-2:1.0",
                         {{std::string(kUsbDevice) + "/1-2:1.0", "usb/cdc_acm"}},
                         {{std::string(kUsbDevice) + "/idVendor", "2341"},
                          {std::string(kUsbDevice) + "/idProduct", "0043"},
                          {std::string(kUsbDevice) + "/product", "Arduino Uno"}}},
                        {"cdc_acm", "2341", "0043", "", "Arduino Uno"},
                        "cdc_acm, USB 2341:0043, Arduino Uno"},
        DescriptionCase{"UsbWithoutNames",
                        {"ttyUSB1",
                         std::string(kUsbDevice) + "/1-2:1.0/ttyUSB1",
                         {{std::string(kUsbDevice) + "/1-2:1.0/ttyUSB1", "usb-serial/ch341-uart"}},
                         {{std::string(kUsbDevice) + "/idVendor", "1a86"},
                          {std::string(kUsbDevice) + "/idProduct", "7523"}}},
                        {"ch341-uart", "1a86", "7523", "", ""},
                        "ch341-uart, USB 1a86:7523"},
        DescriptionCase{
            "OnboardUart",
            {"ttyS0", "platform/serial8250", {{"platform/serial8250", "platform/serial8250"}}, {}},
            {"serial8250", "", "", "", ""},
            "serial8250"},
        // Since Linux 6.5 the tty hangs from the serial core's port below its controller,
        // and the UART's own driver is above both.
        DescriptionCase{"SerialCorePort",
                        {"ttyS1",
                         "pnp0/00:00/00:00:0/00:00:0.0",
                         {{"pnp0/00:00/00:00:0/00:00:0.0", "serial-base/port"},
                          {"pnp0/00:00/00:00:0", "serial-base/ctrl"},
                          {"pnp0/00:00", "pnp/serial"}},
                         {}},
                        {"serial", "", "", "", ""},
                        "serial"},
        DescriptionCase{
            "DeviceWithoutDriver", {"ttyS2", "pnp0/00:02", {}, {}}, {"", "", "", "", ""}, ""},
        DescriptionCase{"NoDeviceLink", {"ttyS3", "", {}, {}}, {"", "", "", "", ""}, ""}),
    [](const ::testing::TestParamInfo<DescriptionCase>& info) { return info.param.label; });

TEST(DescribeSerialDevice, ADeviceSysfsDoesNotKnowIsDescribedByNothing) {
  const test::TempDir dir;
  EXPECT_EQ(DescriptionText(DescribeSerialDevice(dir.path(), "ttyUSB9")), "");
}

}  // namespace
}  // namespace romwriter
