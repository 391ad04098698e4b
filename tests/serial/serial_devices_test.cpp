#include "serial/serial_devices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  const auto probe = [&](const std::string& path) {
    asked.push_back(path);
    return path == "/dev/ttyS1";
  };
  EXPECT_THAT(SerialDevicesAmong("/dev", {"ttyS0", "ttyS1", "ttyUSB0", "ttyACM3"}, probe),
              ElementsAre("/dev/ttyACM3", "/dev/ttyS1", "/dev/ttyUSB0"));
  EXPECT_THAT(asked, ElementsAre("/dev/ttyS0", "/dev/ttyS1"));
}

TEST(HasUart, ADeviceThatCannotBeAskedIsKept) { EXPECT_TRUE(HasUart("/dev/no-such-port")); }

}  // namespace
}  // namespace romwriter
