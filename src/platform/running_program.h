#pragma once

#include <string>

namespace romwriter {

// The path of the running executable, for callers that have no application object: the
// settings file and the message catalog are found from it. Empty when the system cannot say.
std::string RunningProgramPath();

}  // namespace romwriter
