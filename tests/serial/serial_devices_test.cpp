#include "serial/serial_devices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "temp_dir.h"

namespace romwriter {
namespace {

using ::testing::ElementsAre;

TEST(SerialDevicesAmong, PicksSerialDevicesInNaturalOrder) {
  const std::vector<std::string> entries{"ttyUSB10", "tty0",    "ttyS10", "null",    "ttyACM0",
                                         "ttyS2",    "ttyUSB2", "ttyS",   "console", "ttyprintk"};
  EXPECT_THAT(
      SerialDevicesAmong("/dev", entries, [](const std::string&) { return true; }),
      ElementsAre("/dev/ttyACM0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB2", "/dev/ttyUSB10"));
}

// The kernel makes ttyS nodes for empty UART slots; only those are asked, and the empty ones
// are left out.
TEST(SerialDevicesAmong, LeavesOutTtySWithNoUartBehindThem) {
  std::vector<std::string> asked;
  const auto probe = [&](const std::string& name) {
    asked.push_back(name);
    return name == "ttyS1";
  };
  EXPECT_THAT(SerialDevicesAmong("/dev", {"ttyS0", "ttyS1", "ttyUSB0", "ttyACM3"}, probe),
              ElementsAre("/dev/ttyACM3", "/dev/ttyS1", "/dev/ttyUSB0"));
  EXPECT_THAT(asked, ElementsAre("ttyS0", "ttyS1"));
}

// Told from sysfs, without opening the device: type 0 is an empty slot; a device that sysfs
// says nothing of is kept.
TEST(HasUart, ReadsTheTypeThatSysfsGives) {
  const test::TempDir sysfs;
  for (auto [name, type] : {std::pair{"ttyS0", "0\n"}, {"ttyS1", "4\n"}, {"ttyS2", "junk"}}) {
    std::filesystem::create_directories(sysfs.path() / "class" / "tty" / name);
    sysfs.Write(std::string("class/tty/") + name + "/type", type);
  }
  EXPECT_FALSE(HasUart(sysfs.path(), "ttyS0"));
  EXPECT_TRUE(HasUart(sysfs.path(), "ttyS1"));
  EXPECT_TRUE(HasUart(sysfs.path(), "ttyS2"));
  EXPECT_TRUE(HasUart(sysfs.path(), "ttyS3"));
}

}  // namespace
}  // namespace romwriter
