#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace romwriter {

// The system's converters behind cp932.h: iconv on Linux, the code page 932 tables on
// Windows. All are safe to call from any thread.

// Appends the UTF-8 of the longest leading part of `cp932` that decodes, and tells how many
// bytes that part has.
std::size_t Cp932PrefixToUtf8(std::string_view cp932, std::string& utf8);

// std::nullopt when the text is not UTF-8 or holds a character CP932 lacks.
std::optional<std::string> Utf8TextToCp932(std::string_view utf8);

bool IsUtf8(std::string_view text);

}  // namespace romwriter
