#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string_view>

#include "image/text_line_reader.h"

namespace romwriter::test {

// Hands out `text` at most `chunk` bytes a read, as a pipe might deliver it.
inline TextLineReader::ByteSource TextSource(
    std::string_view text, std::size_t chunk = std::numeric_limits<std::size_t>::max()) {
  return [text, chunk](std::span<char> into, std::size_t& count) mutable {
    count = std::min({text.size(), into.size(), chunk});
    if (count != 0) std::memcpy(into.data(), text.data(), count);
    text.remove_prefix(count);
    return std::optional<IoError>();
  };
}

}  // namespace romwriter::test
