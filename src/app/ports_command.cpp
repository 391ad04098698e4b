// romwriter-cli ports: the names the window's port box offers, one a line.

#include <iostream>
#include <string>
#include <string_view>

#include "app/cli_commands.h"
#include "serial/serial_devices.h"

namespace romwriter::cli {
namespace {

int RunPorts(const ParsedArgs& args) {
  if (!args.operands.empty()) {
    std::cerr << "romwriter-cli ports: takes no operands\n";
    return kExitUsage;
  }
  for (std::string_view name : kComPortChoices) std::cout << name << '\n';
  for (const std::string& device : SerialDevices()) std::cout << device << '\n';
  return kExitOk;
}

}  // namespace

const Command kPortsCommand{
    "ports", "", "list the ports the window's port box offers, one a line", {}, RunPorts,
};

}  // namespace romwriter::cli
