// Runs the real romwriter-cli ports: what it prints is what the window's port box offers, the
// devices with their descriptions.

#include <gtest/gtest.h>

#include <string>

#include "command_runner.h"
#include "serial/serial_device_description.h"

namespace romwriter {
namespace {

test::CommandResult Ports(std::vector<std::string> operands) {
  operands.insert(operands.begin(), {ROMWRITER_CLI, "ports"});
  return test::RunCommand(operands);
}

TEST(PortsCommand, ListsTheComNamesThenTheMachinesDevicesOneALine) {
  std::string expected = "COM1\nCOM2\nCOM3\nCOM4\n";
  for (const DescribedSerialDevice& device : DescribedSerialDevices()) {
    const std::string description = DescriptionText(device.description);
    expected += device.path + (description.empty() ? "" : "\t" + description) + '\n';
  }
  const test::CommandResult run = Ports({});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, expected);
}

// A device node named to steer the terminal or forge a line is printed escaped. The node is
// made in a /dev of the command's own, in a mount namespace of its own.
TEST(PortsCommand, EscapesDeviceNames) {
  const test::CommandResult run = test::RunCommand(
      {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
       "mount -t tmpfs tmpfs /dev && mknod \"/dev/ttyUSB9$(printf '\\033]0;x\\007\\nCOM9')\" c 4 "
       "64 && exec \"$0\" ports",
       ROMWRITER_CLI});
  if (run.status != 0 && run.out.empty()) GTEST_SKIP() << "no mount namespace here: " << run.err;
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "COM1\nCOM2\nCOM3\nCOM4\n/dev/ttyUSB9\\x1B]0;x\\x07\\x0ACOM9\n");
}

TEST(PortsCommand, RefusesOperands) {
  const test::CommandResult run = Ports({"extra"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace romwriter
