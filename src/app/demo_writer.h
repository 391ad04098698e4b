#pragma once

#include <optional>
#include <string>

namespace romwriter {

// `romwriter --demo`: starts a simulated writer that serves until the program ends, and
// gives the port name that reaches it; nothing, with `error` set, when it cannot start or
// the system has none.
std::optional<std::string> StartDemoWriter(std::string& error);

}  // namespace romwriter
