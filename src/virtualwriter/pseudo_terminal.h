#pragma once

#include <optional>
#include <string>

#include "platform/unique_fd.h"

namespace romwriter::virtualwriter {

// A pseudo-terminal whose master side is the writer's end of the serial line and whose
// slave side the program opens as its port. Both sides are raw, so nothing the writer sends
// is echoed back or altered before the program has opened the port and set it up.
//
// The writer keeps a descriptor of the slave open for the terminal's whole life. Without
// it the master reports a hang-up (POLLHUP, EIO on read) whenever no program has the port
// open: before the first opening and between one opening and the next.
struct PseudoTerminal {
  UniqueFd master;  // non-blocking
  UniqueFd slave;
  std::string slavePath;
};

std::optional<PseudoTerminal> OpenPseudoTerminal(std::string& error);

}  // namespace romwriter::virtualwriter
