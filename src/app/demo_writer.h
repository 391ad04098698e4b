#pragma once

#include <string>
#include <vector>

namespace romwriter {

// `romwriter --demo`: starts `count` simulated writers that serve until the program ends, and
// gives the port names that reach them; none, with `error` set, when they cannot start or the
// system has none.
std::vector<std::string> StartDemoWriters(int count, std::string& error);

}  // namespace romwriter
