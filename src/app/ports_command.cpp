// romwriter-cli ports: the names the window's port box offers, one a line, each device
// followed by a tab and what the system says of it when it says anything.

#include <iostream>
#include <string>
#include <string_view>

#include "app/cli_commands.h"
#include "app/terminal_text.h"
#include "serial/serial_device_description.h"
#include "serial/serial_devices.h"

namespace romwriter::cli {
namespace {

int RunPorts(const ParsedArgs& args) {
  if (!args.operands.empty()) {
    std::cerr << "romwriter-cli ports: takes no operands\n";
    return kExitUsage;
  }
  for (std::string_view name : kComPortChoices) std::cout << name << '\n';
  for (const DescribedSerialDevice& device : DescribedSerialDevices()) {
    const std::string description = DescriptionText(device.description);
    // Device names and USB strings come from outside: neither steers the terminal nor forges
    // a line.
    std::cout << EscapeControlBytes(device.path) << (description.empty() ? "" : "\t")
              << EscapeControlBytes(description) << '\n';
  }
  return kExitOk;
}

}  // namespace

const Command kPortsCommand{
    "ports",
    "",
    "list the ports the window's port box offers, one a line, with what the system says of each "
    "device",
    {},
    RunPorts,
};

}  // namespace romwriter::cli
