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

TEST(PortsCommand, RefusesOperands) {
  const test::CommandResult run = Ports({"extra"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace romwriter
