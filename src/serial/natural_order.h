#pragma once

#include <string_view>

namespace romwriter {

// Orders names as people count: runs of digits compare by their value, everything else
// character by character, so ttyS2 comes before ttyS10 and COM2 before COM10.
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace romwriter
