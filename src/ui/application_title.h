#pragma once

#include <string>
#include <string_view>

namespace romwriter {

// The title that captions the message and error boxes: the program's file name without its
// folder, cut before its first ".", every character after the first in lower case
// ("/opt/RomWriter.bin" gives "Romwriter").
std::string ApplicationTitle(std::string_view programPath);

}  // namespace romwriter
