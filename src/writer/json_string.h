#pragma once

#include <string>
#include <string_view>

namespace romwriter {

// The text as a JSON string, quotes included: ports and file names may hold anything a path
// can.
std::string JsonString(std::string_view text);

}  // namespace romwriter
