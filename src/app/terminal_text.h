#pragma once

#include <string>
#include <string_view>

namespace romwriter::cli {

// Text bound for the terminal with every byte that could steer it written out as \xHH: C0
// controls (a line break included), DEL, C1 controls (U+0080 to U+009F) and bytes that are
// not UTF-8. Other UTF-8, Japanese included, passes unchanged. File names, diagnostics quoting
// a file's lines and other texts from outside go through here before they are printed, so a
// crafted file cannot retitle, clear or rewrite the user's terminal.
std::string EscapeControlBytes(std::string_view text);

}  // namespace romwriter::cli
